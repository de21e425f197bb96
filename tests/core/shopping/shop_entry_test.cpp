/*
 * Checks how typed shopping text becomes names and amounts. A table drives parseShopEntry, which
 * handles a single entry, and the later tests cover its edge cases. The last three cover
 * parseShopping, which first splits the text at separators, then parses each piece by the same
 * rules and drops the empty ones.
 */
#include "core/shopping/shop_entry.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// An empty amount means that no amount was recognised and the text, apart from trimming, a bullet
// and its first letter, became the name.
struct EntryCase {
  const char* text;
  const char* name;
  const char* amount;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of EntryCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.text; }

class ShopEntryTable : public testing::TestWithParam<EntryCase> {};

TEST_P(ShopEntryTable, ParsesNameAndAmount) {
  const EntryCase& c = GetParam();
  const ShopEntry entry = parseShopEntry(QString::fromUtf8(c.text));
  EXPECT_EQ(entry.name, QString::fromUtf8(c.name)) << c.text;
  EXPECT_EQ(entry.amount, QString::fromUtf8(c.amount)) << c.text;
}

// An amount with a unit is rebuilt as number, one space and the unit in lower case: "1.5 L of
// milk" gives "1.5 l" and "Milk". A plain count keeps only its number, so the x in "3 x apples"
// belongs to neither part.
INSTANTIATE_TEST_SUITE_P(Examples, ShopEntryTable,
                         testing::Values(EntryCase{"2 bread", "Bread", "2"},                 // count first
                                         EntryCase{"2kg potatoes", "Potatoes", "2 kg"},      // unit first
                                         EntryCase{"1.5 L of milk", "Milk", "1.5 l"},        // unit, "of" dropped
                                         EntryCase{"3 x apples", "Apples", "3"},             // count first with x
                                         EntryCase{"3×apples", "3×apples", ""},              // needs a space before the name
                                         EntryCase{"eggs x 12", "Eggs", "12"},               // count last
                                         EntryCase{"• bananas", "Bananas", ""},              // bullet removed
                                         EntryCase{"10 rolls", "Rolls", "10"},               // a unit needs a name after it
                                         EntryCase{"2 garlic", "Garlic", "2"},               // "g" must end a word
                                         EntryCase{"6 pack of beer", "Beer", "6 pack"},      // unit with "of"
                                         EntryCase{"milk 2", "Milk 2", ""},                  // no pattern
                                         EntryCase{"  - 500G   flour ", "Flour", "500 g"},   // spaces, bullet, unit case
                                         EntryCase{"2,5 kg rice", "Rice", "2,5 kg"},         // decimal comma in one piece
                                         EntryCase{"eggs ×6", "Eggs", "6"},                  // multiplication sign last
                                         EntryCase{"eggs x12", "Eggs", "12"},                // x against the count
                                         EntryCase{"Tissue box 2", "Tissue box 2", ""},      // a name ending in x
                                         EntryCase{"Tissue box x 2", "Tissue box", "2"},     // ...before a real x
                                         EntryCase{"Fax3", "Fax3", ""},                      // x inside a word
                                         EntryCase{"4 x ", "X", "4"},                        // trimmed before matching
                                         EntryCase{"éclairs", "Éclairs", ""}));              // non-ASCII first letter

TEST(ShopEntry, NothingToParseGivesAnEmptyEntry) {
  // Once spaces and the bullet are gone nothing is left, and both members stay empty.
  for (const char* text : {"", "   ", "-", "• ", "*   ", "·"}) EXPECT_EQ(parseShopEntry(QString::fromUtf8(text)), ShopEntry{}) << text;
}

TEST(ShopEntry, OnlyOneBulletIsRemoved) {
  // The second dash counts as part of the name.
  EXPECT_EQ(parseShopEntry(QStringLiteral("- - tea")).name, QStringLiteral("- tea"));
}

TEST(ShopEntry, RestOfTheNameKeepsItsCase) {
  // Only the first letter is raised; the capital P that follows is not lowered.
  EXPECT_EQ(parseShopEntry(QStringLiteral("iPhone charger")).name, QStringLiteral("IPhone charger"));
  EXPECT_EQ(parseShopEntry(QStringLiteral("weet-Bix")).name, QStringLiteral("Weet-Bix"));
}

TEST(ShopEntry, SplitsAtCommasSemicolonsAndLineBreaks) {
  // The doubled semicolon, the blank line and the lone commas give empty pieces, which are
  // dropped. The dash before the sugar is removed as a bullet because each piece is parsed on its
  // own.
  const QList<ShopEntry> entries = parseShopping(QStringLiteral("2 bread, milk;;eggs x 12\n\n- 1 kg sugar\n,  ,"));
  const QList<ShopEntry> expected{{"Bread", "2"}, {"Milk", ""}, {"Eggs", "12"}, {"Sugar", "1 kg"}};
  EXPECT_EQ(entries, expected);
}

TEST(ShopEntry, CommaAlwaysSeparatesEvenBetweenDigits) {
  // The split comes before any parsing, so "1,5 kg flour" becomes "1" and "5 kg flour". A bare "1"
  // fits no amount pattern and ends up as a name. A decimal comma survives only when
  // parseShopEntry gets the text directly.
  const QList<ShopEntry> expected{{"1", ""}, {"Flour", "5 kg"}};
  EXPECT_EQ(parseShopping(QStringLiteral("1,5 kg flour")), expected);
}

TEST(ShopEntry, SeparatorsOnlyGiveNoEntries) {
  EXPECT_TRUE(parseShopping(QStringLiteral(",;\n , - ;•")).isEmpty());
  EXPECT_TRUE(parseShopping(QString()).isEmpty());
}

}  // namespace
