/*
 * Runs the shopping list: parsed text becomes items, and each added name is also recorded in a
 * memory that later supplies its aisle and the suggestions. User edits change the shared items in
 * place, stamp updatedAt and end in _save, which writes the whole document and then calls the
 * change callback. For syncing, snapshot hands out one record per item plus one for the memory,
 * and applyRemote takes such records in without saving. Views such as toGet and got return sorted
 * copies of the list that still point to the same items.
 */
#include "core/shopping/shopping.h"

#include "core/json/json_values.h"
#include "core/shopping/shop_categories.h"
#include "core/shopping/shop_category_guess.h"
#include "core/shopping/shop_entry.h"
#include "core/store/store.h"
#include "core/time/clock.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace mp {

namespace {

constexpr double kScoreMonthMs = 2.592e9;  // 30 days: a name's weight halves after one month unused

// In order of preference; suggestions uses them to fill places the memory leaves open.
constexpr std::array<const char*, 12> kStaples{"Milk",    "Bread",  "Eggs", "Butter", "Cheese", "Bananas",
                                               "Apples",  "Chicken", "Rice", "Pasta",  "Coffee", "Toilet paper"};

// A ticked item without a doneAt falls back to its last change.
Time tickTime(const ShopItem& item) { return item.doneAt.value_or(item.updatedAt); }

// Object elements that read as items; the others are skipped.
QList<ShopItemPtr> itemsFrom(const Json& list) {
  QList<ShopItemPtr> items;
  if (!list.is_array()) return items;
  for (const Json& element : list) {
    if (!element.is_object()) continue;
    try {
      items.append(std::make_shared<ShopItem>(ShopItem::fromJson(element)));
    } catch (const JsonFormatError&) {
      // A record that does not fit is left out; the rest of the list loads.
    }
  }
  return items;
}

const Json& memberOrNull(const Json& object, const char* key) {
  // Static because a reference to it is returned and must outlive the call.
  static const Json null;
  const auto it = object.find(key);
  return it == object.end() ? null : *it;
}

}  // namespace

Shopping::Shopping(std::shared_ptr<Store> store, std::function<void()> onChanged)
    : _store(std::move(store)), _onChanged(std::move(onChanged)) {}

QCoro::Task<> Shopping::load() {
  const Json document = co_await _store->read(kStoreKey, Store::Shape::Object);
  // Anything but an object leaves the list and memory as they were.
  if (!document.is_object()) co_return;
  _readDocument(memberOrNull(document, "items"), memberOrNull(document, "memory"));
  // Kept apart from the memory because snapshot sends it as the memory record's time stamp.
  _memoryUpdated = jsonWholeNumber(memberOrNull(document, "memoryUpdated")).value_or(0);
}

// Replaces both parts; a null `items` gives an empty list and a null `memory` an empty memory.
void Shopping::_readDocument(const Json& items, const Json& memory) {
  _items = itemsFrom(items);
  _memory = ShopMemory::fromJson(memory);
}

QList<ShopItemPtr> Shopping::add(const QString& text) {
  // One time for the whole text: its new items tie on addedAt, and the stable sort in toGet then
  // keeps them in the typed order.
  const Time at = now();
  QList<ShopItemPtr> touched;
  for (const ShopEntry& entry : parseShopping(text)) {
    // Entries added earlier in this loop are found too, so "milk, milk" makes one item, counts two
    // uses and returns the same pointer twice.
    ShopItemPtr item = find(entry.name);
    if (!item) {
      item = std::make_shared<ShopItem>();
      item->name = entry.name;
      item->qty = entry.amount;
      const ShopMemo* memo = _memory.find(_key(entry.name));
      // A remembered aisle, including one the user chose in update, goes before the guess. The
      // memo pointer must not be used after _remember, which may move the entries.
      item->cat = memo ? memo->cat : guessShopCategory(entry.name);
      item->addedAt = at;
      item->updatedAt = at;
      _items.append(item);
    } else {
      if (item->done) {
        // Back on the list: it counts as freshly added.
        item->done = false;
        item->doneAt.reset();
        item->addedAt = at;
      }
      // Adding a name again without an amount keeps the amount it had.
      if (!entry.amount.isEmpty()) item->qty = entry.amount;
      item->updatedAt = at;
    }
    _remember(*item, at.ms());
    touched.append(item);
  }
  // Saved once after all entries; a text that holds no entries writes nothing.
  if (!touched.isEmpty()) _save();
  return touched;
}

void Shopping::_remember(const ShopItem& item, std::int64_t nowMs) {
  const QString key = _key(item.name);
  if (ShopMemo* memo = _memory.find(key)) {
    memo->name = item.name;
    memo->cat = item.cat;
    ++memo->uses;
    memo->lastUsed = nowMs;
  } else {
    _memory.append(key, {item.name, item.cat, 1, nowMs});
  }
  // Can move or drop entries, so `memo` is not valid past this point.
  _memory.evictOldest(kMemoryLimit);
  _memoryUpdated = nowMs;
}

ShopItemPtr Shopping::find(const QString& name) const {
  // Names are compared by key, and the first match in list order wins whether ticked or not.
  const QString key = _key(name);
  for (const ShopItemPtr& item : _items)
    if (_key(item->name) == key) return item;
  return nullptr;
}

void Shopping::toggle(const ShopItemPtr& item, std::optional<bool> done) {
  const bool target = done.value_or(!item->done);
  // Asking for the state it already has leaves updatedAt alone and saves nothing.
  if (target == item->done) return;
  const Time at = now();
  item->done = target;
  item->doneAt = target ? std::optional<Time>(at) : std::nullopt;
  item->updatedAt = at;
  _save();
}

void Shopping::update(const ShopItemPtr& item, const QString& name, const QString& qty, const QString& note,
                      std::optional<QString> cat) {
  const Time at = now();
  // A blank name is ignored and the old one stays, whereas a blank quantity or note clears the
  // field.
  if (const QString trimmed = name.trimmed(); !trimmed.isEmpty()) item->name = trimmed;
  item->qty = qty.trimmed();
  item->note = note.trimmed();
  if (cat) item->cat = *cat;
  item->updatedAt = at;
  // The user's own name and aisle win the next time this name is added.
  ShopMemo* memo = _memory.find(_key(item->name));
  // Looked up under the new name, so a rename to a name not in memory adds no memo. The memory's
  // stamp moves only when something in it changed.
  if (memo && (memo->name != item->name || memo->cat != item->cat)) {
    memo->name = item->name;
    memo->cat = item->cat;
    _memoryUpdated = at.ms();
  }
  _save();
}

void Shopping::remove(const ShopItemPtr& item) {
  // Compares pointers, not ids, so the caller must pass the very item the list holds; a copy with
  // the same id is not found and nothing is saved.
  if (_items.removeOne(item)) _save();
}

void Shopping::restore(const QList<ShopItemPtr>& items) {
  for (const ShopItemPtr& item : items) {
    // Checks by id, so restoring twice, or after a sync brought the item back, adds no duplicate.
    const bool present = std::any_of(_items.cbegin(), _items.cend(), [&](const ShopItemPtr& i) { return i->id == item->id; });
    // Appending loses the old place in _items, but toGet and got sort by time, so it matters only
    // between items with equal times.
    if (!present) _items.append(item);
  }
  _save();
}

// Returns the removed items themselves, which restore can put back.
QList<ShopItemPtr> Shopping::clearGot() {
  QList<ShopItemPtr> ticked;
  for (const ShopItemPtr& item : std::as_const(_items))
    if (item->done) ticked.append(item);
  if (!ticked.isEmpty()) {
    _items.removeIf([](const ShopItemPtr& item) { return item->done; });
    _save();
  }
  return ticked;
}

QList<ShopItemPtr> Shopping::clearAll() {
  QList<ShopItemPtr> all;
  // Swapping empties the list and hands the items over in one step.
  all.swap(_items);
  if (!all.isEmpty()) _save();
  return all;
}

int Shopping::clearOld() {
  const Time cutOff = now() - kClearAfter;
  // An item ticked exactly at the cut-off stays; open items stay however old they are.
  const auto old = [&](const ShopItemPtr& item) { return item->done && tickTime(*item) < cutOff; };
  const auto removed = _items.removeIf(old);
  if (removed == 0) return 0;
  _save();
  return static_cast<int>(removed);
}

QList<ShopItemPtr> Shopping::toGet(bool byAisle) const {
  QList<ShopItemPtr> open;
  for (const ShopItemPtr& item : _items)
    if (!item->done) open.append(item);
  if (byAisle) {
    std::stable_sort(open.begin(), open.end(), [](const ShopItemPtr& a, const ShopItemPtr& b) {
      const int aisleA = _catOrder(a->cat), aisleB = _catOrder(b->cat);
      // Aisles in table order, then oldest first; an unknown category has position 15 and comes
      // last.
      return aisleA != aisleB ? aisleA < aisleB : a->addedAt < b->addedAt;
    });
  } else {
    std::stable_sort(open.begin(), open.end(), [](const ShopItemPtr& a, const ShopItemPtr& b) { return a->addedAt < b->addedAt; });
  }
  return open;
}

QList<ShopItemPtr> Shopping::got() const {
  QList<ShopItemPtr> ticked;
  for (const ShopItemPtr& item : _items)
    if (item->done) ticked.append(item);
  // Most recently ticked first.
  std::stable_sort(ticked.begin(), ticked.end(),
                   [](const ShopItemPtr& a, const ShopItemPtr& b) { return tickTime(*a) > tickTime(*b); });
  return ticked;
}

int Shopping::count() const {
  return static_cast<int>(std::count_if(_items.cbegin(), _items.cend(), [](const ShopItemPtr& i) { return !i->done; }));
}

QStringList Shopping::suggestions(int n) const {
  if (n <= 0) return {};
  // Only open items block a suggestion; a name already ticked may be offered again.
  QSet<QString> onList;
  for (const ShopItemPtr& item : _items)
    if (!item->done) onList.insert(_key(item->name));

  const std::int64_t nowMs = now().ms();
  std::vector<std::pair<double, const ShopMemo*>> scored;
  for (const auto& [key, memo] : _memory) {
    if (onList.contains(key)) continue;
    // A name stamped in the future (another computer's clock) counts as used just now.
    const double age = static_cast<double>(std::max<std::int64_t>(0, nowMs - memo.lastUsed));
    // Uses divided by age in months plus one: 4 uses score 4 just now, 2 after 30 days and about
    // 1.33 after 60. The memo pointers stay valid because the memory is not changed here.
    scored.emplace_back(static_cast<double>(memo.uses) / (age / kScoreMonthMs + 1.0), &memo);
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  QStringList names;
  QSet<QString> taken;
  for (const auto& [score, memo] : scored) {
    if (names.size() >= n) break;
    names.append(memo->name);
    // The key of the stored name, so that a staple with the same key is not offered a second time.
    taken.insert(_key(memo->name));
  }
  for (const char* staple : kStaples) {
    if (names.size() >= n) break;
    const QString name = QString::fromLatin1(staple);
    const QString key = _key(name);
    if (onList.contains(key) || taken.contains(key)) continue;
    names.append(name);
    taken.insert(key);
  }
  return names;
}

QString Shopping::asText() const {
  QString text;
  const QString* aisle = nullptr;
  for (const ShopItemPtr& item : toGet(true)) {
    // The list is sorted by aisle, so a change of category starts a new block, with a blank line
    // before each but the first.
    if (!aisle || *aisle != item->cat) {
      if (aisle) text += QLatin1Char('\n');
      text += shopCategoryLabel(item->cat) + QStringLiteral(":\n");
      // Points into an item that the list keeps alive for the whole loop.
      aisle = &item->cat;
    }
    text += QStringLiteral("- ");
    // An item with quantity 2 and note "ripe" gives "- 2 × Bananas (ripe)".
    if (!item->qty.isEmpty()) text += item->qty + QStringLiteral(" × ");
    text += item->name;
    if (!item->note.isEmpty()) text += QStringLiteral(" (") + item->note + QLatin1Char(')');
    text += QLatin1Char('\n');
  }
  // Drops the line break after the last item; an empty list gives an empty text.
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  text.truncate(end);
  return text;
}

Json Shopping::_itemsJson() const {
  Json list = Json::array();
  for (const ShopItemPtr& item : _items) list.push_back(item->toJson());
  return list;
}

Json Shopping::exportJson() const {
  Json backup = Json::object();
  backup["items"] = _itemsJson();
  backup["memory"] = _memory.toJson();
  return backup;
}

void Shopping::importJson(const std::optional<Json>& backup) {
  if (!backup) return;
  // No backup at all is ignored, while one of the wrong shape throws before anything changes.
  if (!backup->is_object()) throw JsonFormatError("the shopping backup is not an object");
  const Json& items = memberOrNull(*backup, "items");
  const Json& memory = memberOrNull(*backup, "memory");
  // Both are checked first so that a bad backup leaves the list as it was.
  if (!items.is_null() && !items.is_array()) throw JsonFormatError("the shopping backup's items are not a list");
  if (!memory.is_null() && !memory.is_object()) throw JsonFormatError("the shopping backup's memory is not an object");
  // Replaces rather than merges: a member missing from the backup empties that part.
  _readDocument(items, memory);
  // Stamped with the import time, so snapshot reports the memory as just changed; the items keep
  // their own stamps.
  _memoryUpdated = now().ms();
  _save();
}

std::map<QString, Shopping::Record> Shopping::snapshot() const {
  std::map<QString, Record> records;
  for (const ShopItemPtr& item : _items) records[item->id] = {item->updatedAt.ms(), item->toJson()};
  // An empty memory gives no record at all.
  if (!_memory.empty()) {
    Json memory = Json::object();
    memory["items"] = _memory.toJson();
    records[kMemoryRecord] = {_memoryUpdated, std::move(memory)};
  }
  return records;
}

void Shopping::applyRemote(const QString& id, const std::optional<Json>& data) {
  if (id == kMemoryRecord) {
    // A removal of the memory record is ignored, whereas for an item no data means delete it.
    if (!data) return;
    if (!data->is_object()) throw JsonFormatError("the shopping memory record is not an object");
    _memory = ShopMemory::fromJson(memberOrNull(*data, "items"));
    _memoryUpdated = now().ms();
    return;
  }
  // Read before removing: a record that cannot be read leaves the list as it was.
  std::optional<ShopItem> received;
  if (data) received = ShopItem::fromJson(*data);
  // The received item is a new object at the end of the list, so pointers taken earlier to the
  // same id no longer belong to the list.
  _items.removeIf([&](const ShopItemPtr& item) { return item->id == id; });
  if (received) _items.append(std::make_shared<ShopItem>(std::move(*received)));
}

void Shopping::_save(bool notify) {
  Json document = Json::object();
  document["items"] = _itemsJson();
  document["memory"] = _memory.toJson();
  document["memoryUpdated"] = _memoryUpdated;
  _store->write(kStoreKey, std::move(document));
  // Called after the write has been handed to the store, and only when a callback was given.
  if (notify && _onChanged) _onChanged();
}

}  // namespace mp
