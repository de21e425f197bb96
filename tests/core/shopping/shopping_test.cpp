/*
 * Checks the shopping list as a whole: adding, editing, ticking, clearing, sorting, suggesting,
 * storing and syncing. The fixture runs the list on a faked clock and a temporary store and counts
 * its change callbacks, so a test can tell one save from two or none. Adding feeds a memory of
 * names, which later supplies aisles and suggestions. Tests of stored data write a document first
 * and load a second list from it.
 */
#include "core/shopping/shopping.h"

#include "support/fake_time.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeTime;
using mp::test::TempStore;

namespace {

class ShoppingTest : public testing::Test {
 protected:
  QStringList names(const QList<ShopItemPtr>& items) const {
    QStringList out;
    for (const ShopItemPtr& item : items) out.append(item->name);
    return out;
  }
  // A list whose store document holds exactly `document`.
  std::unique_ptr<Shopping> loaded(const Json& document) {
    // The document must be flushed before load() so that the new list reads it. This list has an
    // empty callback, so its changes do not show in the fixture's counter.
    store.store->write(Shopping::kStoreKey, document);
    store.flush();
    auto list = std::make_unique<Shopping>(store.store, [] {});
    test::await(list->load());
    return list;
  }

  // Members are built in this order and destroyed in reverse. The clock is therefore faked before
  // the list exists, and the store and the counter outlive the list that uses them.
  FakeTime ft{Time::fromLocal(2026, 12, 16, 9, 0)};
  TempStore store;
  int changes = 0;
  Shopping shop{store.store, [this] { ++changes; }};
};

TEST_F(ShoppingTest, AddParsesGuessesAndRemembers) {
  const QList<ShopItemPtr> added = shop.add(QStringLiteral("2 bread, milk"));
  ASSERT_EQ(added.size(), 2);
  EXPECT_EQ(added[0]->name, "Bread");
  EXPECT_EQ(added[0]->qty, "2");
  EXPECT_EQ(added[0]->cat, "bakery");
  EXPECT_EQ(added[1]->name, "Milk");
  EXPECT_EQ(added[1]->qty, "");
  EXPECT_EQ(added[1]->cat, "dairy");
  EXPECT_EQ(added[0]->addedAt, ft.now());
  EXPECT_EQ(shop.memory().size(), 2u);
  // Memory keys are the names in lower case; the entry itself keeps the name to show.
  EXPECT_EQ(shop.memory().find("bread")->uses, 1);
  EXPECT_EQ(shop.memory().find("milk")->lastUsed, ft.now().ms());
  EXPECT_EQ(shop.memoryUpdated(), ft.now().ms());
  // Two entries from one text make one change, not two.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(shop.count(), 2);
}

TEST_F(ShoppingTest, AddingATickedNameBringsItBack) {
  const ShopItemPtr milk = shop.add(QStringLiteral("2 l milk")).front();
  shop.toggle(milk);
  ft.advance(hours(1));
  // The name matches regardless of case and outer spaces, and the very same item comes back,
  // unticked and with a new addedAt. This text has no amount, so "2 l" stays; the "3 milk" below
  // has one and replaces it.
  EXPECT_EQ(shop.add(QStringLiteral("  MILK ")), QList<ShopItemPtr>{milk});
  EXPECT_FALSE(milk->done);
  EXPECT_FALSE(milk->doneAt.has_value());
  EXPECT_EQ(milk->addedAt, ft.now());
  EXPECT_EQ(milk->qty, "2 l");
  EXPECT_EQ(milk->name, "Milk");
  EXPECT_EQ(shop.memory().find("milk")->uses, 2);
  shop.add(QStringLiteral("3 milk"));
  EXPECT_EQ(milk->qty, "3");
  EXPECT_EQ(shop.items().size(), 1);
}

TEST_F(ShoppingTest, SeparatorsOnlyAddNothingAndDoNotSave) {
  EXPECT_TRUE(shop.add(QStringLiteral(" ,;\n- ")).isEmpty());
  EXPECT_EQ(changes, 0);
  // Null means that no document was ever written.
  EXPECT_TRUE(store.flushAndRead(Shopping::kStoreKey).is_null());
}

TEST_F(ShoppingTest, UsersAisleChoiceIsRememberedForTheName) {
  const ShopItemPtr item = shop.add(QStringLiteral("Gadget")).front();
  EXPECT_EQ(item->cat, "other");
  // The last argument is the aisle. Passing it stores the choice, and the name as now spelled,
  // under the existing memory entry. An edit is not a use, so the count stays at 1.
  shop.update(item, QStringLiteral("gadget"), QString(), QString(), QStringLiteral("household"));
  EXPECT_EQ(shop.memory().find("gadget")->name, "gadget");
  EXPECT_EQ(shop.memory().find("gadget")->cat, "household");
  EXPECT_EQ(shop.memory().find("gadget")->uses, 1);
  shop.remove(item);
  // The remembered aisle wins over the guess, which was "other" for this name.
  EXPECT_EQ(shop.add(QStringLiteral("Gadget")).front()->cat, "household");
}

TEST_F(ShoppingTest, UpdateWithABlankNameKeepsItButStoresTrimmedAmountAndNote) {
  const ShopItemPtr item = shop.add(QStringLiteral("Eggs")).front();
  ft.advance(minutes(1));
  // No aisle is passed, so the item keeps its own. A blank name is ignored, but a blank amount or
  // note would be a valid way to empty the field.
  shop.update(item, QStringLiteral("   "), QStringLiteral(" 12 "), QStringLiteral(" free range "));
  EXPECT_EQ(item->name, "Eggs");
  EXPECT_EQ(item->qty, "12");
  EXPECT_EQ(item->note, "free range");
  EXPECT_EQ(item->cat, "dairy");
  EXPECT_EQ(item->updatedAt, ft.now());
  EXPECT_EQ(changes, 2);
}

TEST_F(ShoppingTest, UpdateCreatesNoMemoryForANewName) {
  const ShopItemPtr item = shop.add(QStringLiteral("Tea")).front();
  shop.update(item, QStringLiteral("Green tea"), QString(), QString());
  // Renaming without choosing an aisle leaves the memory as it was, holding only "tea".
  EXPECT_EQ(shop.memory().find("green tea"), nullptr);
  EXPECT_EQ(shop.memory().size(), 1u);
}

TEST_F(ShoppingTest, MemoryKeepsTheFourHundredMostRecentNames) {
  // This adds 401 names, one second apart so that no two share a time of last use. The last one
  // pushes out exactly the oldest, "thing 0".
  for (int i = 0; i <= 400; ++i) {
    shop.add(QStringLiteral("Thing %1").arg(i));
    ft.advance(seconds(1));
  }
  EXPECT_EQ(shop.memory().size(), 400u);
  EXPECT_EQ(shop.memory().find("thing 0"), nullptr);
  EXPECT_NE(shop.memory().find("thing 1"), nullptr);
  EXPECT_NE(shop.memory().find("thing 400"), nullptr);
  EXPECT_EQ(shop.items().size(), 401);  // the list itself is not capped
}

TEST_F(ShoppingTest, ToggleToTheSameStateDoesNothing) {
  const ShopItemPtr item = shop.add(QStringLiteral("Rice")).front();
  // Asking for the state the item already has makes no change and keeps doneAt. Without the second
  // argument, toggle flips the state.
  shop.toggle(item, false);
  EXPECT_EQ(changes, 1);
  ft.advance(minutes(5));
  shop.toggle(item, true);
  EXPECT_TRUE(item->done);
  EXPECT_EQ(item->doneAt, ft.now());
  EXPECT_EQ(changes, 2);
  shop.toggle(item, true);
  EXPECT_EQ(changes, 2);
  shop.toggle(item);
  EXPECT_FALSE(item->doneAt.has_value());
  EXPECT_EQ(changes, 3);
}

TEST_F(ShoppingTest, ClearOldRemovesOnlyItemsTickedMoreThanTwentyHoursAgo) {
  const QList<ShopItemPtr> items = shop.add(QStringLiteral("a, b, c"));
  shop.toggle(items[0]);
  ft.advance(hours(2));
  shop.toggle(items[1]);
  ft.advance(hours(19));
  // A clearing reports one change however many items go, and none when nothing is old enough.
  const int before = changes;
  EXPECT_EQ(shop.clearOld(), 1);  // ticked 21 hours ago
  EXPECT_EQ(names(shop.items()), (QStringList{"B", "C"}));
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(shop.clearOld(), 0);  // ticked 19 hours ago; C is not ticked
  EXPECT_EQ(changes, before + 1);
}

TEST_F(ShoppingTest, ClearOldFallsBackToTheChangeTime) {
  // The item is ticked but has no doneAt, so its updatedAt is used; 0 is the epoch, far more than
  // 20 hours ago.
  auto list = loaded(Json::parse(R"({"items": [{"id": "1", "name": "Old", "done": true, "updatedAt": 0}]})"));
  EXPECT_EQ(list->clearOld(), 1);
}

TEST_F(ShoppingTest, ClearGotReturnsTheTickedItemsForUndo) {
  const QList<ShopItemPtr> items = shop.add(QStringLiteral("a, b, c"));
  shop.toggle(items[0]);
  shop.toggle(items[2]);
  const QList<ShopItemPtr> cleared = shop.clearGot();
  EXPECT_EQ(cleared, (QList<ShopItemPtr>{items[0], items[2]}));
  EXPECT_EQ(shop.items(), QList<ShopItemPtr>{items[1]});
  const int before = changes;
  EXPECT_TRUE(shop.clearGot().isEmpty());
  EXPECT_EQ(changes, before);
  // items[1] never left the list, so restoring it must not add it twice. The others go to the end,
  // which is why the order is now b, a, c.
  shop.restore(cleared + QList<ShopItemPtr>{items[1]});
  EXPECT_EQ(shop.items(), (QList<ShopItemPtr>{items[1], items[0], items[2]}));
}

TEST_F(ShoppingTest, ClearAllIsOneChangeAndUndoesInPlace) {
  const QList<ShopItemPtr> items = shop.add(QStringLiteral("a, b, c"));
  shop.toggle(items[1]);
  const int before = changes;
  const QList<ShopItemPtr> cleared = shop.clearAll();
  EXPECT_EQ(cleared, items);
  EXPECT_TRUE(shop.items().isEmpty());
  EXPECT_EQ(changes, before + 1);
  EXPECT_TRUE(shop.clearAll().isEmpty());
  EXPECT_EQ(changes, before + 1);
  // With the list empty, appending the items in the returned order gives back the original order.
  // They are the same objects, so b is still ticked.
  shop.restore(cleared);
  EXPECT_EQ(shop.items(), items);
  EXPECT_TRUE(items[1]->done);
}

TEST_F(ShoppingTest, RemovingTwiceSavesOnce) {
  const ShopItemPtr item = shop.add(QStringLiteral("Soap")).front();
  shop.remove(item);
  shop.remove(item);
  // One change for the add and one for the first removal; the second finds nothing to remove.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(shop.items().isEmpty());
}

TEST_F(ShoppingTest, ToGetIsByAisleThenOldestAndGotIsNewestTickedFirst) {
  shop.add(QStringLiteral("Soap"));
  ft.advance(seconds(1));
  shop.add(QStringLiteral("Apples, Widget"));
  ft.advance(seconds(1));
  shop.add(QStringLiteral("Bananas, Bread"));
  // Apples and Bananas share an aisle and the older comes first. With false the aisles are
  // ignored: items go by time added, and those added together keep the order in which they were
  // typed.
  EXPECT_EQ(names(shop.toGet()), (QStringList{"Apples", "Bananas", "Bread", "Soap", "Widget"}));
  EXPECT_EQ(names(shop.toGet(false)), (QStringList{"Soap", "Apples", "Widget", "Bananas", "Bread"}));
  shop.toggle(shop.find("bread"));
  ft.advance(seconds(1));
  shop.toggle(shop.find("soap"));
  EXPECT_EQ(names(shop.got()), (QStringList{"Soap", "Bread"}));
  // Ticked items are not counted: five were added and two are ticked.
  EXPECT_EQ(shop.count(), 3);
}

TEST_F(ShoppingTest, StoredItemWithoutAddedAtSortsFirstInItsAisle) {
  auto list = loaded(Json::parse(R"({"items": [
    {"id": "1", "name": "Kale", "cat": "produce", "addedAt": 5},
    {"id": "2", "name": "Leek", "cat": "produce"},
    {"id": "3", "name": "Bread", "cat": "bakery"},
    {"id": "4", "name": "Thing", "cat": "gizmos"}]})"));
  // Leek has no addedAt and counts as older than Kale's 5. The unknown aisle "gizmos" sorts after
  // the known ones.
  EXPECT_EQ(names(list->toGet()), (QStringList{"Leek", "Kale", "Bread", "Thing"}));
}

TEST_F(ShoppingTest, SuggestionsFallBackToStaples) {
  EXPECT_EQ(shop.suggestions(5), (QStringList{"Milk", "Bread", "Eggs", "Butter", "Cheese"}));
  shop.add(QStringLiteral("eggs"));
  // Eggs are on the list now, so they are left out and the next staple moves up to fill the five
  // places.
  EXPECT_EQ(shop.suggestions(5), (QStringList{"Milk", "Bread", "Butter", "Cheese", "Bananas"}));
  EXPECT_TRUE(shop.suggestions(0).isEmpty());
}

TEST_F(ShoppingTest, SuggestionsRankRememberedNamesByUseAndRecency) {
  // Tea has the most uses but is already on the list, so it is not offered. Honey was last used
  // 2,592,000,000 ms before the time set below, which is 30 days, and that halves its 2 uses to a
  // score of 1.
  auto list = loaded(Json::parse(R"({"items": [{"id": "1", "name": "Tea"}], "memory": {
    "tea":   {"n": "Tea",   "cat": "pantry", "c": 9, "t": 0},
    "jam":   {"n": "Jam",   "cat": "pantry", "c": 3, "t": 1800000000000},
    "honey": {"n": "Honey", "cat": "pantry", "c": 2, "t": 1797408000000},
    "milk":  {"n": "milk",  "cat": "dairy",  "c": 1, "t": 99999999999999}}})"));
  // At 1.8e12 ms: jam scores 3; honey (30 days unused) and milk (stamped in the future, so age 0)
  // both score 1 and keep their memory order; the staple Milk is already offered as "milk".
  ft.advanceTo(Time::fromMs(1'800'000'000'000));
  EXPECT_EQ(list->suggestions(4), (QStringList{"Jam", "Honey", "milk", "Bread"}));
}

TEST_F(ShoppingTest, AsTextGroupsByAisle) {
  EXPECT_EQ(shop.asText(), "");
  const ShopItemPtr bananas = shop.add(QStringLiteral("6 bananas")).front();
  shop.update(bananas, bananas->name, bananas->qty, QStringLiteral("ripe"));
  EXPECT_EQ(shop.asText(), "Fruit & veg:\n- 6 × Bananas (ripe)");
  shop.add(QStringLiteral("apples, milk, 2 cheese"));
  // A blank line separates the aisles. The amount and its sign, like the note in brackets, appear
  // only when set.
  EXPECT_EQ(shop.asText(), "Fruit & veg:\n- 6 × Bananas (ripe)\n- Apples\n\nDairy & eggs:\n- Milk\n- 2 × Cheese");
}

TEST_F(ShoppingTest, StoreRoundTrip) {
  shop.add(QStringLiteral("2 bread, milk, 500 g flour"));
  shop.toggle(shop.find("milk"));
  shop.update(shop.find("flour"), QStringLiteral("Flour"), QStringLiteral("1 kg"), QStringLiteral("plain"));
  // Reading the document back also flushes it, so the second list below loads the final state.
  const Json document = store.flushAndRead(Shopping::kStoreKey);
  EXPECT_EQ(document.at("items").size(), 3u);
  EXPECT_EQ(document.at("memoryUpdated"), shop.memoryUpdated());

  Shopping again(store.store, [] {});
  test::await(again.load());
  EXPECT_EQ(again.exportJson(), shop.exportJson());
  EXPECT_EQ(again.memoryUpdated(), shop.memoryUpdated());
  EXPECT_TRUE(again.find("milk")->done);
}

TEST_F(ShoppingTest, LoadToleratesMembersOfTheWrongKind) {
  auto list = loaded(Json::parse(R"({"items": {"a": 1}, "memory": [1], "memoryUpdated": "soon"})"));
  EXPECT_TRUE(list->items().isEmpty());
  EXPECT_TRUE(list->memory().empty());
  EXPECT_EQ(list->memoryUpdated(), 0);
  // Bad items are skipped one by one: the number and the item with a numeric id go, and the good
  // one stays.
  list = loaded(Json::parse(R"({"items": [1, {"id": 7}, {"id": "ok", "name": "Fine"}]})"));
  EXPECT_EQ(names(list->items()), QStringList{"Fine"});
  EXPECT_TRUE(loaded(Json::array())->items().isEmpty());
}

TEST_F(ShoppingTest, ImportReplacesAndSavesOrLeavesTheListAlone) {
  shop.add(QStringLiteral("milk"));
  const Json backup = shop.exportJson();
  const int before = changes;
  // Import is stricter than load: a member of the wrong kind throws. The check has to come before
  // any replacing, so the old list survives and no change is reported.
  EXPECT_THROW(shop.importJson(Json::parse(R"({"items": [], "memory": []})")), JsonFormatError);
  EXPECT_THROW(shop.importJson(Json::parse(R"({"items": {}})")), JsonFormatError);
  EXPECT_EQ(names(shop.items()), QStringList{"Milk"});
  EXPECT_EQ(changes, before);
  // No document at all means nothing to import; it does not empty the list.
  shop.importJson(std::nullopt);
  EXPECT_EQ(changes, before);

  ft.advance(hours(1));
  shop.importJson(Json::parse(R"({"items": [{"id": "x", "name": "Tea", "cat": "pantry"}]})"));
  EXPECT_EQ(names(shop.items()), QStringList{"Tea"});
  // A document without a memory clears the remembered names, and the clearing is stamped with the
  // current time.
  EXPECT_TRUE(shop.memory().empty());
  EXPECT_EQ(shop.memoryUpdated(), ft.now().ms());
  EXPECT_EQ(changes, before + 1);
  shop.importJson(backup);
  EXPECT_EQ(shop.exportJson(), backup);
}

TEST_F(ShoppingTest, SnapshotAndRemoteRecords) {
  const ShopItemPtr tea = shop.add(QStringLiteral("Tea")).front();
  auto records = shop.snapshot();
  // One record for the item under its id, and one for the whole memory under "_memory". Each pairs
  // a time in milliseconds with the JSON.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.at(tea->id), (Shopping::Record{tea->updatedAt.ms(), tea->toJson()}));
  EXPECT_EQ(records.at("_memory").first, shop.memoryUpdated());
  EXPECT_EQ(records.at("_memory").second, Json({{"items", shop.memory().toJson()}}));

  const int before = changes;
  // No value means that the item was deleted elsewhere. For "_memory" below, the same call is
  // ignored and the names are kept.
  shop.applyRemote(tea->id, std::nullopt);
  EXPECT_TRUE(shop.items().isEmpty());
  shop.applyRemote("r1", Json::parse(R"({"id": "r1", "name": "Jam", "cat": "pantry", "updatedAt": 4})"));
  EXPECT_EQ(names(shop.items()), QStringList{"Jam"});
  EXPECT_THROW(shop.applyRemote("r1", Json::parse(R"({"id": 5})")), JsonFormatError);
  EXPECT_EQ(names(shop.items()), QStringList{"Jam"});  // a bad record leaves the item alone

  ft.advance(minutes(1));
  shop.applyRemote("_memory", std::nullopt);
  // Still only Tea: the Jam that arrived as a remote record was not added to the memory.
  EXPECT_EQ(shop.memory().size(), 1u);
  shop.applyRemote("_memory", Json::parse(R"({"items": {}})"));
  EXPECT_TRUE(shop.memory().empty());
  EXPECT_EQ(shop.memoryUpdated(), ft.now().ms());
  // None of the remote records ran the change callback, unlike the same edits made through the
  // list's own methods.
  EXPECT_EQ(changes, before);
  // An empty memory gets no record.
  EXPECT_EQ(shop.snapshot().count("_memory"), 0u);

  // Applied records are written to the store by this call, again without running the callback.
  shop.saveAfterSync();
  EXPECT_EQ(changes, before);
  EXPECT_EQ(store.flushAndRead(Shopping::kStoreKey).at("items").size(), 1u);
}

}  // namespace
