/*
 * Reduces the shopping list to the values the short section draws: a caption, the first rows, an
 * overflow text and sizes scaled by the font factor. With nothing to get it returns early, leaving
 * the defaults and `present` false.
 */
#include "ui/pages/shopping/shopping_section_snapshot.h"

#include "core/shopping/shopping.h"
#include "ui/pages/shopping/shop_category_look.h"

namespace mp {

ShoppingSectionSnapshot shoppingSectionSnapshot(const Shopping& shopping, bool byAisle, bool compact,
                                                double fontScale, int max) {
  ShoppingSectionSnapshot s;
  const QList<ShopItemPtr> toGet = shopping.toGet(byAisle);
  if (toGet.isEmpty()) return s;
  s.present = true;
  s.compact = compact;
  s.caption = QStringLiteral("Shopping · %1").arg(toGet.size());
  // A negative `max` counts as 0. With 9 items and `max` 6, 6 rows are built and the overflow text
  // is "+3 more".
  const qsizetype shown = std::min<qsizetype>(toGet.size(), std::max(0, max));
  s.rows.reserve(shown);
  for (qsizetype i = 0; i < shown; ++i) {
    const ShopItem& item = *toGet[i];
    s.rows.append({.id = item.id, .name = item.name, .amount = shopAmountText(item.qty), .ring = shopCatColor(item.cat)});
  }
  if (toGet.size() > shown) s.more = QStringLiteral("+%1 more").arg(toGet.size() - shown);
  s.ringSize = (compact ? 17 : 20) * fontScale;
  s.gap = compact ? 9 : 12;
  s.nameSize = (compact ? 13 : 14.5) * fontScale;
  s.amountSize = (compact ? 11.5 : 12.5) * fontScale;
  s.moreSize = 12 * fontScale;
  s.rowPadding = compact ? 4 : 7;
  return s;
}

}  // namespace mp
