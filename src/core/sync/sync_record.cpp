#include "core/sync/sync_record.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace mp {

namespace {

// One buffer for every record: a snapshot digests thousands in a row.
std::string& digestBuffer() {
  thread_local std::string text;
  text.clear();
  return text;
}

// OpenSSL's SHA-1 uses the processor's SHA instructions where it has them,
// several times faster than Qt's own; one context per thread is reused.
class Sha1 {
 public:
  Sha1() : _md(EVP_MD_fetch(nullptr, "SHA1", nullptr)), _context(EVP_MD_CTX_new()) {}
  ~Sha1() {
    EVP_MD_CTX_free(_context);
    EVP_MD_free(_md);
  }
  Sha1(const Sha1&) = delete;
  Sha1& operator=(const Sha1&) = delete;

  QByteArray of(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (_md && _context && EVP_DigestInit_ex2(_context, _md, nullptr) &&
        EVP_DigestUpdate(_context, text.data(), text.size()) && EVP_DigestFinal_ex(_context, digest, &size))
      return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size));
    // A crypto library configured without SHA-1 still gets the same digest.
    return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                    QCryptographicHash::Sha1);
  }

 private:
  EVP_MD* _md;
  EVP_MD_CTX* _context;
};

QByteArray sha1(const std::string& text) {
  thread_local Sha1 hasher;
  return hasher.of(text);
}

}  // namespace

class SyncRecord::Given final : public Content {
 public:
  explicit Given(Json data) : _data(std::move(data)) {}
  Json json() const override { return _data; }
  void writeCompact(CompactJsonWriter& out) const override { out.value(_data); }

 private:
  const Json _data;
};

SyncRecord::SyncRecord(std::int64_t changedAt, Json data)
    : SyncRecord(changedAt, std::make_shared<const Given>(std::move(data))) {}

QByteArray SyncRecord::digest() const {
  std::string& text = digestBuffer();
  CompactJsonWriter out(text);
  _content->writeCompact(out);
  return sha1(text);
}

const SyncCollection* SyncSnapshot::find(const QString& name) const {
  for (const Entry& entry : _collections)
    if (entry.first == name) return &entry.second;
  return nullptr;
}

QByteArray syncDigest(const Json& data) {
  std::string& text = digestBuffer();
  dumpCompactTo(data, text);
  return sha1(text);
}

}  // namespace mp
