/*
 * Checks the stored form of shopping items and of the memory of names used before. The two differ
 * in how they treat bad data: an item with a member that does not fit throws JsonFormatError,
 * while the memory skips the bad entry and keeps the rest. Both fill in defaults for missing
 * members. The memory also keeps its insertion order, both when written and after eviction.
 */
#include "core/shopping/shop_item.h"
#include "core/shopping/shop_memo.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

TEST(ShopItem, WritesOptionalMembersOnlyWhenSet) {
  ShopItem item;
  item.id = "i1";
  item.name = "Milk";
  item.cat = "dairy";
  item.addedAt = Time::fromMs(10);
  item.updatedAt = Time::fromMs(20);
  // The comparison is on text, so it fixes the order of the members as well as their values. Empty
  // qty and note and an unset doneAt are left out.
  EXPECT_EQ(dumpCompact(item.toJson()), R"({"id":"i1","name":"Milk","cat":"dairy","done":false,"addedAt":10,"updatedAt":20})");
  item.qty = "2 l";
  item.note = "skim";
  item.done = true;
  item.doneAt = Time::fromMs(15);
  EXPECT_EQ(dumpCompact(item.toJson()),
            R"({"id":"i1","name":"Milk","qty":"2 l","cat":"dairy","note":"skim","done":true,"doneAt":15,"addedAt":10,"updatedAt":20})");
  EXPECT_EQ(ShopItem::fromJson(item.toJson()).toJson(), item.toJson());
}

TEST(ShopItem, ReadsMissingValuesAsDefaults) {
  // A numeric qty becomes text, a done that is not a boolean counts as false, and a fractional
  // time is cut to whole milliseconds, 12.9 to 12.
  const ShopItem item = ShopItem::fromJson(Json::parse(R"({"name": "Sweet potato", "qty": 3, "done": 1, "addedAt": 12.9})"));
  EXPECT_EQ(item.id.size(), 36);  // a fresh id
  EXPECT_EQ(item.qty, "3");
  EXPECT_EQ(item.cat, "produce");  // guessed from the name
  EXPECT_EQ(item.note, "");
  EXPECT_FALSE(item.done);
  EXPECT_FALSE(item.doneAt.has_value());
  EXPECT_EQ(item.addedAt, Time::fromMs(12));
  EXPECT_EQ(item.updatedAt, Time::epoch());
}

// Here 1e20 is a number but is too large for a 64-bit count of milliseconds.
TEST(ShopItem, RecordsThatDoNotFitAreRefused) {
  for (const char* text : {R"({"id": 5})", R"({"cat": []})", R"({"doneAt": "x"})", R"({"addedAt": true})",
                           R"({"updatedAt": 1e20})", "[]"})
    EXPECT_THROW(ShopItem::fromJson(Json::parse(text)), JsonFormatError) << text;
}

TEST(ShopMemory, ReadsObjectMembersAndSkipsWhatDoesNotFit) {
  // "bad" is dropped for its textual count and "odd" for not being an object. "bare" is kept with
  // defaults, and the count 3.8 is cut to 3.
  const ShopMemory memory = ShopMemory::fromJson(Json::parse(R"({
    "milk": {"n": "Milk", "cat": "dairy", "c": 3.8, "t": 100},
    "bad": {"n": "Bad", "c": "many"},
    "odd": 4,
    "bare": {}
  })"));
  ASSERT_EQ(memory.size(), 2u);
  EXPECT_EQ(memory.find("milk")->uses, 3);
  const ShopMemo* bare = memory.find("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->name, "");
  EXPECT_EQ(bare->cat, "other");
  EXPECT_EQ(bare->uses, 1);
  EXPECT_EQ(bare->lastUsed, 0);
  EXPECT_EQ(dumpCompact(memory.toJson()),
            R"({"milk":{"n":"Milk","cat":"dairy","c":3,"t":100},"bare":{"n":"","cat":"other","c":1,"t":0}})");
  EXPECT_TRUE(ShopMemory::fromJson(Json::array()).empty());
}

TEST(ShopMemory, EvictionDropsTheLeastRecentlyUsedAndKeepsOrder) {
  ShopMemory memory;
  memory.append("a", {"A", "other", 1, 30});
  memory.append("b", {"B", "other", 1, 10});
  memory.append("c", {"C", "other", 1, 40});
  memory.append("d", {"D", "other", 1, 20});
  // The last number is the time of last use: 30, 10, 40 and 20. Keeping two drops b and d, and the
  // survivors stay in insertion order, a before c, not sorted by time.
  memory.evictOldest(2);
  EXPECT_EQ(dumpCompact(memory.toJson()), R"({"a":{"n":"A","cat":"other","c":1,"t":30},"c":{"n":"C","cat":"other","c":1,"t":40}})");
  EXPECT_EQ(memory.find("b"), nullptr);
  // Looking up by key must still work after the entries before c have been removed.
  EXPECT_EQ(memory.find("c")->name, "C");
}

}  // namespace
