/*
 * Turns a synchronised record, or bare JSON, into the 20-byte SHA-1 of its compact JSON text.
 * SyncRecord::digest() and syncDigest() both write that text into one per-thread buffer and pass
 * it to a per-thread hasher, which tries OpenSSL first and falls back to Qt. A record given as
 * JSON is kept as it came and written out again when it is digested.
 */
#include "core/sync/sync_record.h"

#include "core/libraries/on_demand_library.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace mp {

namespace {

// One buffer for every record: a snapshot digests thousands in a row.
std::string& digestBuffer() {
  // The reference stays good for one digest at a time: the next call on the same thread empties
  // the text the previous caller was given.
  thread_local std::string text;
  text.clear();
  return text;
}

// OpenSSL's digest functions, opened at the first digest: the start need not wait for them.
struct OpenSslDigest {
  OnDemandLibrary library{QStringLiteral("libcrypto.so.3")};
  MP_LIBRARY_FUNCTION(library, EVP_MD_CTX_new);
  MP_LIBRARY_FUNCTION(library, EVP_MD_CTX_free);
  MP_LIBRARY_FUNCTION(library, EVP_MD_fetch);
  MP_LIBRARY_FUNCTION(library, EVP_MD_free);
  MP_LIBRARY_FUNCTION(library, EVP_DigestInit_ex2);
  MP_LIBRARY_FUNCTION(library, EVP_DigestUpdate);
  MP_LIBRARY_FUNCTION(library, EVP_DigestFinal_ex);
};

// OpenSSL's SHA-1 uses the processor's SHA instructions, about twice Qt's
// speed on the megabytes a round digests; Qt's stays as the fallback.
class Sha1 {
 public:
  // _openSsl is declared before the other two members and so is set first; when it is null, both
  // stay null and every digest goes to Qt.
  Sha1()
      : _openSsl(onDemandFunctions<OpenSslDigest>()),
        _context(_openSsl ? _openSsl->EVP_MD_CTX_new() : nullptr),
        _md(_openSsl ? _openSsl->EVP_MD_fetch(nullptr, "SHA1", nullptr) : nullptr) {}
  ~Sha1() {
    if (!_openSsl) return;
    _openSsl->EVP_MD_free(_md);
    _openSsl->EVP_MD_CTX_free(_context);
  }
  Sha1(const Sha1&) = delete;
  Sha1& operator=(const Sha1&) = delete;

  // A failure at any OpenSSL step ends in Qt's SHA-1 of the same text, so the result does not
  // depend on which library made it. EVP_DigestInit_ex2 starts the context afresh, which lets one
  // context serve text after text.
  QByteArray operator()(const std::string& text) {
    QByteArray digest(20, Qt::Uninitialized);
    unsigned int length = 0;
    if (_context && _md && _openSsl->EVP_DigestInit_ex2(_context, _md, nullptr) == 1 &&
        _openSsl->EVP_DigestUpdate(_context, text.data(), text.size()) == 1 &&
        _openSsl->EVP_DigestFinal_ex(_context, reinterpret_cast<unsigned char*>(digest.data()), &length) == 1 &&
        length == 20)
      return digest;
    return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                    QCryptographicHash::Sha1);
  }

 private:
  const OpenSslDigest* _openSsl;
  EVP_MD_CTX* _context;
  EVP_MD* _md;
};

QByteArray sha1(const std::string& text) {
  thread_local Sha1 hash;
  return hash(text);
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
  // The pointer returned leads into the snapshot's own vector, so a later add() may leave it
  // dangling.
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
