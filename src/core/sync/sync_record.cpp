#include "core/sync/sync_record.h"

#include <QCryptographicHash>

namespace mp {

QByteArray SyncRecord::digest() const { return syncDigest(data); }

const SyncCollection* SyncSnapshot::find(const QString& name) const {
  for (const Entry& entry : _collections)
    if (entry.first == name) return &entry.second;
  return nullptr;
}

QByteArray syncDigest(const Json& data) {
  // One buffer for every record: a snapshot digests thousands in a row.
  thread_local std::string text;
  text.clear();
  dumpCompactTo(data, text);
  return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                  QCryptographicHash::Sha1);
}

}  // namespace mp
