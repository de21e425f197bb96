#include "core/sync/sync_record.h"

#include <QCryptographicHash>

namespace mp {

namespace {

// One buffer for every record: a snapshot digests thousands in a row.
std::string& digestBuffer() {
  thread_local std::string text;
  text.clear();
  return text;
}

QByteArray sha1(const std::string& text) {
  return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                  QCryptographicHash::Sha1);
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
