#pragma once

#include "core/json/json.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace mp {

// What the list remembers of one item name. JSON keys are short: "n", "cat", "c", "t".
struct ShopMemo {
  QString name;                 // as last added or edited
  QString cat = QStringLiteral("other");
  std::int64_t uses = 1;        // how many times it was added
  std::int64_t lastUsed = 0;    // ms since the epoch of the last add

  Json toJson() const;
  // Throws JsonFormatError when "c" or "t" is present but not a number.
  static ShopMemo fromJson(const Json& json);
};

// The memory of item names, keyed by name key, in insertion order.
class ShopMemory {
 public:
  using Entry = std::pair<QString, ShopMemo>;

  ShopMemo* find(const QString& key);
  const ShopMemo* find(const QString& key) const;
  // Appends a new entry; the key must not be present.
  ShopMemo& append(const QString& key, ShopMemo memo);
  // Keeps the `limit` most recently used entries (in their order), dropping the oldest.
  void evictOldest(std::size_t limit);
  void clear();

  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  auto begin() const { return _entries.cbegin(); }
  auto end() const { return _entries.cend(); }

  Json toJson() const;
  // An entry for every member whose value is an object and reads; anything but an
  // object gives an empty memory.
  static ShopMemory fromJson(const Json& json);

 private:
  void _reindex();

  std::vector<Entry> _entries;
  QHash<QString, std::size_t> _index;
};

}  // namespace mp
