#include "core/shopping/shop_entry.h"

#include <QRegularExpression>

namespace mp {

namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

// An amount with its unit before the name: "2kg potatoes", "6 pack of beer".
const QRegularExpression& unitFirst() {
  static const QRegularExpression re(
      QStringLiteral("^(\\d+(?:[.,]\\d+)?\\s?(?:kg|g|l|ml|litres?|liters?|pk|packs?|dozen|doz|bunch(?:es)?|bags?|"
                     "box(?:es)?|cans?|tins?|bottles?|loaf|loaves|punnets?|trays?|rolls?|jars?|cartons?|slices?|"
                     "pieces?))\\s+(?:of\\s+)?(.+)$"),
      kCaseless);
  return re;
}

// Splits an amount such as "1.5 L" into number and unit.
const QRegularExpression& numberAndUnit() {
  static const QRegularExpression re(QStringLiteral("^(\\d+(?:[.,]\\d+)?)\\s?([a-zA-Z]+)$"), kCaseless);
  return re;
}

// A bare count before the name: "2 bread", "3 x apples".
const QRegularExpression& countFirst() {
  static const QRegularExpression re(QStringLiteral("^(\\d+(?:[.,]\\d+)?)\\s*(?:x|×)?\\s+(.+)$"), kCaseless);
  return re;
}

// A count after the name: "eggs x 12", "eggs x12", "eggs ×6". An "x" is a
// word of its own: "Tissue box 2" is a name, not "Tissue bo" twice.
const QRegularExpression& countLast() {
  static const QRegularExpression re(QStringLiteral("^(.+?)(?:\\s+x|\\s*×)\\s?(\\d+)$"), kCaseless);
  return re;
}

const QRegularExpression& leadingBullet() {
  static const QRegularExpression re(QStringLiteral("^[-•*·]\\s*"));
  return re;
}

const QRegularExpression& separators() {
  static const QRegularExpression re(QStringLiteral("[,;\\n]+"));
  return re;
}

// The first character in upper case, the rest as typed (a surrogate pair counts as one character).
QString capitalised(const QString& s) {
  const qsizetype first = s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate() ? 2 : 1;
  return s.left(first).toUpper() + s.mid(first);
}

}  // namespace

ShopEntry parseShopEntry(const QString& piece) {
  QString text = piece.simplified();
  text.remove(leadingBullet());
  if (text.isEmpty()) return {};

  QString name = text;
  QString amount;
  if (const auto m = unitFirst().match(text); m.hasMatch()) {
    amount = m.captured(1);
    name = m.captured(2);
    if (const auto u = numberAndUnit().match(amount); u.hasMatch())
      amount = u.captured(1) + QLatin1Char(' ') + u.captured(2).toLower();
  } else if (const auto b = countFirst().match(text); b.hasMatch()) {
    amount = b.captured(1);
    name = b.captured(2);
  } else if (const auto c = countLast().match(text); c.hasMatch()) {
    name = c.captured(1);
    amount = c.captured(2);
  }

  name = name.trimmed();
  if (name.isEmpty()) return {};
  return {capitalised(name), amount};
}

QList<ShopEntry> parseShopping(const QString& text) {
  QList<ShopEntry> entries;
  for (const QString& piece : text.split(separators())) {
    ShopEntry entry = parseShopEntry(piece);
    if (!entry.name.isEmpty()) entries.append(std::move(entry));
  }
  return entries;
}

}  // namespace mp
