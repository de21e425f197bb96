#pragma once

#include "core/collections/collection.h"
#include "core/json/json.h"
#include "core/shopping/shop_item.h"
#include "core/shopping/shop_memo.h"
#include "core/store/store.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace mp {

// The shopping list: items to get and items got, plus a memory of every name
// ever added (its aisle, how often and how recently) that drives suggestions and
// keeps the user's own aisle choices. Persists under the store key "shopping";
// every change except a received sync record saves and calls the change callback.
class Shopping {
 public:
  static inline const QString& kStoreKey = documentKey(Collection::shopping);
  static inline const QString kMemoryRecord = QStringLiteral("_memory");
  static constexpr std::size_t kMemoryLimit = 400;
  static constexpr Duration kClearAfter = seconds(72'000);  // 20 hours

  // A sync record: its change time in ms and its JSON.
  using Record = std::pair<std::int64_t, Json>;

  Shopping(std::shared_ptr<Store> store, std::function<void()> onChanged);

  const QList<ShopItemPtr>& items() const { return _items; }
  const ShopMemory& memory() const { return _memory; }
  std::int64_t memoryUpdated() const { return _memoryUpdated; }

  // Reads the stored list; neither saves nor notifies.
  QCoro::Task<> load();

  // Adds every entry of a free text; returns the items added or touched, in entry order.
  QList<ShopItemPtr> add(const QString& text);
  // The first item whose name has the same key (trimmed, lower case), or null.
  ShopItemPtr find(const QString& name) const;
  // Ticks or unticks; `done` absent flips the item.
  void toggle(const ShopItemPtr& item, std::optional<bool> done = std::nullopt);
  // A blank name keeps the old one; `cat` absent keeps the aisle.
  void update(const ShopItemPtr& item, const QString& name, const QString& qty, const QString& note,
              std::optional<QString> cat = std::nullopt);
  void remove(const ShopItemPtr& item);
  // Puts back removed items (undo), skipping any whose id is on the list.
  void restore(const QList<ShopItemPtr>& items);
  // Removes all ticked items and returns them, for undo.
  QList<ShopItemPtr> clearGot();
  // Empties the list in one change (one save, one notification) and returns
  // every item it held, for undo.
  QList<ShopItemPtr> clearAll();
  // Removes the items ticked more than 20 hours ago; returns how many.
  int clearOld();

  // The items not ticked, by aisle and then oldest added first (or by added time alone).
  QList<ShopItemPtr> toGet(bool byAisle = true) const;
  // The ticked items, most recently ticked first.
  QList<ShopItemPtr> got() const;
  // The number of items not ticked.
  int count() const;
  // Up to n names to offer: remembered names not on the list, best first, then staples.
  QStringList suggestions(int n) const;
  // The list to get as plain text, one aisle header per run of items.
  QString asText() const;

  // {"items", "memory"} for the backup document.
  Json exportJson() const;
  // Replaces the list and the memory from a backup object; nothing given does
  // nothing. Throws JsonFormatError, before changing anything, when "items" is
  // not a list or "memory" not an object.
  void importJson(const std::optional<Json>& backup);

  // Every item under its id, and "_memory" when the memory is not empty.
  std::map<QString, Record> snapshot() const;
  // Applies one received record without saving. Throws JsonFormatError for a
  // record that cannot be read (the list is left as it was).
  void applyRemote(const QString& id, const std::optional<Json>& data);
  // Saves without calling the change callback (after a sync batch).
  void saveAfterSync() { _save(false); }

  // The name key that identifies an item name in the memory, `find` and suggestions.
  static QString _key(const QString& name) { return name.trimmed().toLower(); }

 private:
  void _save(bool notify = true);
  void _remember(const ShopItem& item, std::int64_t nowMs);
  void _readDocument(const Json& items, const Json& memory);
  Json _itemsJson() const;

  std::shared_ptr<Store> _store;
  std::function<void()> _onChanged;
  QList<ShopItemPtr> _items;
  ShopMemory _memory;
  std::int64_t _memoryUpdated = 0;
};

}  // namespace mp
