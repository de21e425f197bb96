#pragma once

#include "core/json/json.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mp {

// One synchronised record as the state hands it to the sync service.
struct SyncRecord {
  // Milliseconds since the epoch; 0 when the record keeps no change time of its
  // own (the sync service then stamps it with the time of the push).
  std::int64_t changedAt = 0;
  Json data;

  // The SHA-1 of the record's compact JSON, by which sync tells changed records.
  QByteArray digest() const;
};

struct SyncIdHash {
  std::size_t operator()(const QString& id) const noexcept { return qHash(id); }
};

// The records of one collection by id, in no particular order.
using SyncCollection = std::unordered_map<QString, SyncRecord, SyncIdHash>;

// Every synchronised collection by name, in the order the sync service pushes them.
class SyncSnapshot {
 public:
  using Entry = std::pair<QString, SyncCollection>;

  SyncCollection& add(const QString& name) { return _collections.emplace_back(name, SyncCollection()).second; }
  // The collection of `name`; null when the snapshot has none.
  const SyncCollection* find(const QString& name) const;

  auto begin() const { return _collections.begin(); }
  auto end() const { return _collections.end(); }
  std::size_t size() const { return _collections.size(); }

 private:
  std::vector<Entry> _collections;
};

// The SHA-1 of the compact JSON text of `data` (20 bytes).
QByteArray syncDigest(const Json& data);

}  // namespace mp
