#include "core/shopping/shop_categories.h"
#include "core/shopping/shop_category_guess.h"
#include "core/shopping/shop_keywords.h"

#include <gtest/gtest.h>

#include <set>

using namespace mp;

namespace {

struct CategoryCase {
  const char* name;
  const char* category;
};

void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }

class ShopCategoryTable : public testing::TestWithParam<CategoryCase> {};

TEST_P(ShopCategoryTable, GuessesTheAisle) {
  const CategoryCase& c = GetParam();
  EXPECT_EQ(guessShopCategory(QString::fromUtf8(c.name)), QString::fromUtf8(c.category)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ShopCategoryTable,
    testing::Values(CategoryCase{"Sweet potato", "produce"},     // longer keyword wins
                    CategoryCase{"Chicken stock", "pantry"},     // beats meat's "chicken"
                    CategoryCase{"Peanut butter", "pantry"},     // beats dairy's "butter"
                    CategoryCase{"Frozen berries", "frozen"},    // beats produce's "berries"
                    CategoryCase{"Strawberries", "produce"},     // stem with "ies"
                    CategoryCase{"Tomatoes", "produce"},         // plural "es"
                    CategoryCase{"Iced tea", "drinks"},          // "ice" does not match "iced"
                    CategoryCase{"Dish soap", "household"},      // earlier aisle on equal length
                    CategoryCase{"Eggs", "dairy"},               // plural "s"
                    CategoryCase{"Weet-Bix", "pantry"},          // hyphen kept
                    CategoryCase{"Gadget", "other"},             // no keyword
                    CategoryCase{"  CHEESE!!  ", "dairy"},       // case and punctuation ignored
                    CategoryCase{"Pineapples", "produce"},       // "apple" does not match inside a word
                    CategoryCase{"", "other"}));

TEST(ShopCategories, LabelsAndAisleOrder) {
  EXPECT_EQ(shopCategoryLabel(QStringLiteral("produce")), QStringLiteral("Fruit & veg"));
  EXPECT_EQ(shopCategoryLabel(QStringLiteral("personal")), QStringLiteral("Personal care"));
  EXPECT_EQ(shopCategoryLabel(QStringLiteral("other")), QStringLiteral("Other"));
  EXPECT_EQ(shopCategoryLabel(QStringLiteral("gadgets")), QStringLiteral("Other"));
  EXPECT_EQ(_catOrder(QStringLiteral("produce")), 0);
  EXPECT_EQ(_catOrder(QStringLiteral("pharmacy")), 13);
  EXPECT_EQ(_catOrder(QStringLiteral("other")), 14);
  EXPECT_EQ(_catOrder(QStringLiteral("gadgets")), 15);
}

TEST(ShopCategories, FourHundredKeywordsOneListPerAisleButOther) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < _shopKeywords.size(); ++i) {
    EXPECT_EQ(_shopKeywords[i].category, shopCategories[i].id);
    total += _shopKeywords[i].words.size();
  }
  EXPECT_EQ(total, 400u);
  EXPECT_EQ(_shopKeywords.size() + 1, shopCategories.size());
}

TEST(ShopCategories, EveryKeywordGuessesItsOwnAisleOrALongerOne) {
  // Each keyword, typed as a name, lands in its aisle unless an earlier aisle holds the same word.
  for (const ShopKeywords& list : _shopKeywords) {
    for (std::string_view word : list.words) {
      QString name = QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
      if (word == "strawberr" || word == "blueberr" || word == "raspberr") name += QLatin1Char('y');
      const QString guessed = guessShopCategory(name);
      EXPECT_LE(_catOrder(guessed), _catOrder(QString::fromLatin1(list.category.data(), static_cast<qsizetype>(list.category.size()))))
          << name.toStdString();
    }
  }
}

}  // namespace
