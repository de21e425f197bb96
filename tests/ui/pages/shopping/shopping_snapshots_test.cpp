/*
 * Checks the shopping snapshots, the plain values the shopping views are drawn from, against a
 * real list kept in a temporary store under a virtual clock. The tests fill the list by typed
 * text, tick or remove items, then build a fresh snapshot and compare its rows, captions and keys.
 * A snapshot shows the list as it was when built, so each change to the list needs a new one. The
 * helpers for amounts, categories and the text box are also checked by themselves, through tables
 * of inputs and expected results.
 */
#include "core/settings/settings.h"
#include "core/shopping/shopping.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"
#include "ui/pages/shopping/shop_category_look.h"
#include "ui/pages/shopping/shop_item_editor_snapshot.h"
#include "ui/pages/shopping/shopping_page_snapshot.h"
#include "ui/pages/shopping/shopping_section_snapshot.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

class ShoppingSnapshots : public testing::Test {
 protected:
  // Adds the typed text as one batch, then moves the clock on a minute so that the next batch or
  // tick gets a later time. The returned items are in the order typed, which lets a test tick them
  // by index.
  QList<ShopItemPtr> add(const QString& text) {
    const QList<ShopItemPtr> added = shop.add(text);
    time.advance(minutes(1));
    return added;
  }
  // Flattens the page to one string a line: the item's name where the line has an item, otherwise
  // the line's own key, as for an aisle heading.
  QStringList keys(const ShoppingPageSnapshot& s) const {
    QStringList out;
    for (const ShopLine& line : s.lines) out << (line.item ? line.item->name : line.key);
    return out;
  }

  // Declared ahead of the store and the shop so that the virtual clock is in place before either
  // is built. The shop comes last because it is built on the store.
  FakeTime time{Time::fromLocal(2026, 12, 16, 9, 0)};
  TempStore store;
  Shopping shop{store.store, [] {}};
};

TEST_F(ShoppingSnapshots, TheSectionShowsTheFirstItemsToGetAndCountsThemAll) {
  // Nine items to get, plus butter, which is ticked at once and so drops out of the count. With
  // room for 6 rows that leaves "+3 more"; with room for 5, "+4 more".
  add(QStringLiteral("milk, bread, eggs, apples, soap, rice, coffee, tea, salt"));
  shop.toggle(add(QStringLiteral("butter")).first());
  const ShoppingSectionSnapshot s = shoppingSectionSnapshot(shop, true, false, 1.0, 6);
  EXPECT_TRUE(s.present);
  EXPECT_EQ(s.rows.size(), 6);
  EXPECT_EQ(s.more, "+3 more");
  EXPECT_EQ(s.caption, "Shopping · 9");
  // In aisle order: fruit and vegetables first.
  EXPECT_EQ(s.rows.first().name, "Apples");
  EXPECT_EQ(s.rows.first().ring, shopCatColor(QStringLiteral("produce")));

  // The same list in the order added, at a scale of 1.5: the name size becomes 13 * 1.5 = 19.5 and
  // the ring 17 * 1.5 = 25.5.
  const ShoppingSectionSnapshot compact = shoppingSectionSnapshot(shop, false, true, 1.5, 5);
  EXPECT_EQ(compact.rows.size(), 5);
  EXPECT_EQ(compact.more, "+4 more");
  EXPECT_EQ(compact.rows.first().name, "Milk");  // in the order added
  EXPECT_DOUBLE_EQ(compact.nameSize, 13 * 1.5);
  EXPECT_DOUBLE_EQ(compact.ringSize, 17 * 1.5);
  EXPECT_EQ(compact.rowPadding, 4);
}

TEST_F(ShoppingSnapshots, TheSectionIsAbsentWhenNothingIsLeftToGet) {
  // A list that never had items and one with all its items ticked must both hide the section, so
  // both are tried.
  EXPECT_FALSE(shoppingSectionSnapshot(shop, true).present);
  for (const ShopItemPtr& item : add(QStringLiteral("milk, bread, eggs"))) shop.toggle(item);
  const ShoppingSectionSnapshot s = shoppingSectionSnapshot(shop, true);
  EXPECT_FALSE(s.present);
  EXPECT_TRUE(s.caption.isEmpty());
  EXPECT_TRUE(s.rows.isEmpty());
}

TEST_F(ShoppingSnapshots, AmountsShowTheTimesSignOnlyBeforeACount) {
  // Only a bare whole number counts as a count. "2.5" is a number but gets no sign, and neither
  // does anything with a unit after it.
  const struct {
    const char* qty;
    const char* shown;
  } cases[] = {{"12", "× 12"}, {"1 kg", "1 kg"}, {"2.5", "2.5"}, {"", ""}, {"6 pack", "6 pack"}};
  for (const auto& c : cases) EXPECT_EQ(shopAmountText(QString::fromUtf8(c.qty)), QString::fromUtf8(c.shown)) << c.qty;
}

TEST_F(ShoppingSnapshots, AnUnknownCategoryLooksLikeOther) {
  EXPECT_EQ(shopCatIcon(QStringLiteral("zzz")), "shopping_basket");
  EXPECT_EQ(shopCatColor(QStringLiteral("zzz")), 0xFF94A3B8u);
  EXPECT_EQ(shopCatColor(QStringLiteral("other")), 0xFF94A3B8u);
  EXPECT_EQ(shopCatColor(QStringLiteral("pharmacy")), 0xFFFF5C6Cu);
  EXPECT_EQ(shopCatIcon(QStringLiteral("produce")), "eco");
  // An unknown category borrows the look of "other" but does not select its chip: none of the 15
  // is selected until the user picks one.
  const QList<EditorChoice> chips = shopAisleChoices(QStringLiteral("zzz"));
  ASSERT_EQ(chips.size(), 15);
  EXPECT_TRUE(std::none_of(chips.begin(), chips.end(), [](const EditorChoice& c) { return c.selected; }));
  const QList<EditorChoice> dairy = shopAisleChoices(QStringLiteral("dairy"));
  EXPECT_TRUE(dairy[4].selected);
  EXPECT_EQ(dairy[4].label, "Dairy & eggs");
}

TEST_F(ShoppingSnapshots, TheCountButtonsFollowTheAmount) {
  // An empty amount stands for one. So one less than "2" is written as "", one more than "" is
  // "2", and there is nothing to take away from "", "1" or "0". Spaces around a number are
  // ignored. An amount that is not a whole number hides the buttons and comes back unchanged from
  // both steps.
  const struct {
    const char* amount;
    bool shown;
    bool less;
    const char* afterLess;
    const char* afterMore;
  } cases[] = {
      {"", true, false, "", "2"},  {"2", true, true, "", "3"},   {"1", true, false, "", "2"},
      {"0", true, false, "", "1"}, {"7", true, true, "6", "8"},  {" 3 ", true, true, "2", "4"},
      {"2 kg", false, false, "2 kg", "2 kg"},                    {"2.5", false, false, "2.5", "2.5"},
  };
  for (const auto& c : cases) {
    const QString amount = QString::fromUtf8(c.amount);
    const ShopCountSteps steps = shopCountSteps(amount);
    EXPECT_EQ(steps.shown, c.shown) << c.amount;
    EXPECT_EQ(steps.lessEnabled, c.less) << c.amount;
    EXPECT_EQ(shopOneLess(amount), QString::fromUtf8(c.afterLess)) << c.amount;
    EXPECT_EQ(shopOneMore(amount), QString::fromUtf8(c.afterMore)) << c.amount;
  }
}

TEST_F(ShoppingSnapshots, ThePageGroupsByAisleOrKeepsTheOrderAdded) {
  add(QStringLiteral("soap, milk, apples, cheese"));
  const ShoppingPageSnapshot byAisle = shoppingPageSnapshot(shop, true, true);
  EXPECT_EQ(keys(byAisle), (QStringList{"aisle-produce", "Apples", "aisle-dairy", "Milk", "Cheese", "aisle-personal", "Soap"}));
  EXPECT_EQ(byAisle.lines[2].count, 2);
  EXPECT_EQ(byAisle.subtitle, "4 to get");
  EXPECT_EQ(byAisle.lines[1].key, "shop-" + byAisle.lines[1].item->id);

  const ShoppingPageSnapshot added = shoppingPageSnapshot(shop, false, true);
  EXPECT_EQ(keys(added), (QStringList{"Soap", "Milk", "Apples", "Cheese"}));
}

TEST_F(ShoppingSnapshots, TickedItemsGoToTheTrolley) {
  const QList<ShopItemPtr> items = add(QStringLiteral("milk, bread, eggs"));
  // Milk is ticked a minute before eggs, and the trolley lists the later tick first.
  shop.toggle(items[0]);
  time.advance(minutes(1));
  shop.toggle(items[2]);
  const ShoppingPageSnapshot open = shoppingPageSnapshot(shop, false, true);
  EXPECT_EQ(open.subtitle, "1 to get · 2 in the trolley");
  EXPECT_EQ(keys(open), (QStringList{"Bread", "shopTrolley", "Eggs", "Milk"}));
  // With the trolley folded its heading stays, so it can be opened again, but its items are left
  // out.
  EXPECT_EQ(keys(shoppingPageSnapshot(shop, false, false)), (QStringList{"Bread", "shopTrolley"}));

  shop.toggle(items[1]);
  const ShoppingPageSnapshot all = shoppingPageSnapshot(shop, true, true);
  EXPECT_EQ(all.subtitle, "Nothing left to get · 3 in the trolley");
  EXPECT_EQ(all.lines.front().kind, ShopLineKind::allInTrolley);
  EXPECT_EQ(all.lines[1].kind, ShopLineKind::trolley);
  EXPECT_EQ(all.lines[1].count, 3);
}

TEST_F(ShoppingSnapshots, TheMenuEnablesWhatTheListAllows) {
  // Lists the keys of the enabled entries, with a tick after the checked ones. It builds the page
  // anew on each call, so it reads the shop as it is then.
  const auto enabled = [&](bool byAisle) {
    QStringList on;
    Settings settings;
    settings.shopByAisle = byAisle;
    for (const MenuEntry& e : shoppingMenu(settings, shoppingPageSnapshot(shop, byAisle, true)))
      if (e.enabled) on << e.key + (e.checked ? QStringLiteral("✓") : QString());
    return on;
  };
  const ShoppingPageSnapshot empty = shoppingPageSnapshot(shop, true, true);
  EXPECT_TRUE(empty.empty);
  EXPECT_EQ(empty.subtitle, "One list on all your devices");
  EXPECT_EQ(empty.lines.front().kind, ShopLineKind::emptyHint);
  EXPECT_EQ(enabled(true), (QStringList{"aisle✓", "autoClear✓"}));

  const QList<ShopItemPtr> items = add(QStringLiteral("milk"));
  // Copying needs something left to get and "clearTicked" needs something ticked, so ticking the
  // only item swaps one for the other.
  EXPECT_EQ(enabled(false), (QStringList{"aisle", "autoClear✓", "copy", "clearAll"}));
  shop.toggle(items[0]);
  EXPECT_EQ(enabled(true), (QStringList{"aisle✓", "autoClear✓", "clearTicked", "clearAll"}));
  const QList<MenuEntry> menu = shoppingMenu(Settings{}, shoppingPageSnapshot(shop, true, true));
  EXPECT_TRUE(menu[2].separatorBefore);
}

TEST_F(ShoppingSnapshots, SuggestionsFollowThePieceBeingTyped) {
  // Remembered names, all off the list again.
  for (const QString& name : {QStringLiteral("Brown rice"), QStringLiteral("Broccoli"), QStringLiteral("Br")})
    shop.remove(add(name).first());
  // The piece is what follows the last comma, semicolon or line break, trimmed and in lower case.
  EXPECT_EQ(shopTypedPiece(QStringLiteral("milk, BR ")), "br");
  EXPECT_EQ(shopTypedPiece(QStringLiteral("milk;\neggs")), "eggs");

  const QStringList offered = shopSuggest(shop, QStringLiteral("milk, br"));
  EXPECT_LE(offered.size(), 8);
  // Bread was not added here, so the offers also draw on names beyond the ones this test had the
  // shop remember.
  EXPECT_TRUE(offered.contains("Bread"));
  EXPECT_TRUE(offered.contains("Brown rice"));
  EXPECT_FALSE(offered.contains("Br"));  // exactly what is typed
  for (const QString& name : offered) EXPECT_TRUE(name.toLower().contains("br")) << name.toStdString();

  // After a separator the piece is empty, so nothing is filtered and ten general suggestions come
  // back instead of at most eight matches.
  EXPECT_EQ(shopSuggest(shop, QStringLiteral("milk, ")).size(), 10);
  EXPECT_EQ(shopSuggest(shop, QString()), shop.suggestions(10));
}

TEST_F(ShoppingSnapshots, TakingASuggestionLeavesTheEarlierPieces) {
  // Only the last piece is dropped. The kept pieces are joined again with ", ", so the semicolon
  // in "a, b;c" turns into a comma.
  const struct {
    const char* box;
    const char* after;
  } cases[] = {{"milk, br", "milk, "}, {"br", ""}, {"milk, ", "milk, "}, {"a, b;c", "a, b, "}, {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(shopBoxAfterSuggestion(QString::fromUtf8(c.box)), QString::fromUtf8(c.after)) << c.box;
}

}  // namespace
}  // namespace mp::test
