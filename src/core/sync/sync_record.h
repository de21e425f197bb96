#pragma once

#include "core/json/compact_json_writer.h"
#include "core/json/json.h"
#include "core/json/json_write.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mp {

// One synchronised record as the state hands it to the sync service: its change
// time and its content as it was when the snapshot was taken. A record may be
// kept as a copy of itself rather than as JSON: the sync service digests every
// record once a minute but needs the JSON only of the few that changed.
class SyncRecord {
 public:
  // A record given as its JSON.
  SyncRecord(std::int64_t changedAt, Json data);

  // A copy of `record`, whose JSON is made when asked for.
  template <class R>
  static SyncRecord copyOf(std::int64_t changedAt, const R& record) {
    return SyncRecord(changedAt, std::make_shared<const Copy<R>>(record));
  }

  // Milliseconds since the epoch; 0 when the record keeps no change time of its
  // own (the sync service then stamps it with the time of the push).
  std::int64_t changedAt() const { return _changedAt; }
  // The record's JSON, made afresh on every call.
  Json data() const { return _content->json(); }
  // The SHA-1 of the record's compact JSON (20 bytes), by which sync tells changed records.
  QByteArray digest() const;

 private:
  class Content {
   public:
    virtual ~Content() = default;
    virtual Json json() const = 0;
    virtual void writeCompact(CompactJsonWriter& out) const = 0;
  };

  template <class R>
  class Copy final : public Content {
   public:
    explicit Copy(const R& record) : _record(record) {}
    Json json() const override { return _record.toJson(); }
    void writeCompact(CompactJsonWriter& out) const override { writeJsonObject(out, _record); }

   private:
    const R _record;
  };

  class Given;

  SyncRecord(std::int64_t changedAt, std::shared_ptr<const Content> content)
      : _changedAt(changedAt), _content(std::move(content)) {}

  std::int64_t _changedAt = 0;
  // Shared and never changed, so copies of a snapshot are cheap and may cross threads.
  std::shared_ptr<const Content> _content;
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
