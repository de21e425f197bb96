/*
 * Guesses an aisle by testing a cleaned-up item name against one regular expression per keyword.
 * The expressions are compiled once from _shopKeywords, in table order, and the longest matching
 * keyword decides.
 */
#include "core/shopping/shop_category_guess.h"

#include "core/shopping/shop_keywords.h"

#include <QRegularExpression>

#include <vector>

namespace mp {

namespace {

struct KeywordPattern {
  QString category;
  qsizetype length;
  QRegularExpression pattern;
};

// These stems take "y" or "ies" instead of a plural "s", so one entry covers both "strawberry" and
// "strawberries".
bool isBerryStem(std::string_view word) { return word == "strawberr" || word == "blueberr" || word == "raspberr"; }

// Built on first use and kept for the life of the process.
const std::vector<KeywordPattern>& keywordPatterns() {
  static const std::vector<KeywordPattern> patterns = [] {
    std::vector<KeywordPattern> built;
    for (const ShopKeywords& list : _shopKeywords) {
      const QString category = QString::fromLatin1(list.category.data(), static_cast<qsizetype>(list.category.size()));
      for (std::string_view word : list.words) {
        const QString keyword = QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
        // The spaces around the pattern make it match whole words only: "egg" is found in " 12
        // eggs " but not in " eggplant ". normalisedName supplies the outer spaces.
        const QString source = isBerryStem(word)
                                   ? QStringLiteral(" %1(y|ies) ").arg(keyword)
                                   : QStringLiteral(" %1(s|es)? ").arg(QRegularExpression::escape(keyword));
        QRegularExpression re(source);
        re.optimize();
        built.push_back({category, keyword.size(), std::move(re)});
      }
    }
    return built;
  }();
  return patterns;
}

// Lower case, only a-z, 0-9, "-" and single spaces, with one space at each end.
QString normalisedName(const QString& name) {
  QString s = name.toLower();
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    const bool kept = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u' ';
    if (!kept) c = u' ';
  }
  return QLatin1Char(' ') + s.simplified() + QLatin1Char(' ');
}

}  // namespace

QString guessShopCategory(const QString& name) {
  const QString normalised = normalisedName(name);
  const QString* best = nullptr;
  qsizetype bestLength = 0;
  for (const KeywordPattern& keyword : keywordPatterns()) {
    // Skipping equal lengths keeps the earlier keyword on a tie and saves a match. For "chicken
    // stock", "chicken" (7) is found first and "chicken stock" (13) then replaces it.
    if (keyword.length <= bestLength) continue;
    if (keyword.pattern.match(normalised).hasMatch()) {
      best = &keyword.category;
      bestLength = keyword.length;
    }
  }
  return best ? *best : QStringLiteral("other");
}

}  // namespace mp
