/*
 * Gives an aisle category its icon and colour, and turns a typed amount into the text shown for
 * it. Both lookups go through one table, read at the position `_catOrder` returns, so the table
 * rows must keep the order of the categories.
 */
#include "ui/pages/shopping/shop_category_look.h"

#include "core/shopping/shop_categories.h"

#include <array>

namespace mp {

namespace {

struct CategoryLook {
  const char* icon;
  Argb color;
};

// In the order of `shopCategories`; the last is "other".
constexpr std::array<CategoryLook, 15> kCategoryLooks{{
    {"eco", 0xFF3DD68C},
    {"bakery_dining", 0xFFE0A458},
    {"lunch_dining", 0xFFFF8A4C},
    {"set_meal", 0xFFFF6B8B},
    {"egg", 0xFF7DD3FC},
    {"kitchen", 0xFFFFB547},
    {"cookie", 0xFFB383FF},
    {"local_drink", 0xFF22C3E6},
    {"ac_unit", 0xFF8FB8FF},
    {"cleaning_services", 0xFF6C8CFF},
    {"spa", 0xFFFF8FC7},
    {"child_friendly", 0xFFFFC2A8},
    {"pets", 0xFFC4A484},
    {"medical_services", 0xFFFF5C6C},
    {"shopping_basket", 0xFF94A3B8},
}};

// A position of 15 or more reads the last row, index 14.
const CategoryLook& lookOf(const QString& cat) {
  const int at = _catOrder(cat);
  return kCategoryLooks[std::size_t(at < int(kCategoryLooks.size()) ? at : int(kCategoryLooks.size()) - 1)];
}

}  // namespace

QString shopCatIcon(const QString& cat) { return QString::fromLatin1(lookOf(cat).icon); }

Argb shopCatColor(const QString& cat) { return lookOf(cat).color; }

// "12" becomes "× 12". In "2.5" the point ends the loop and the text comes back unchanged, as does
// " 2", because nothing is trimmed here.
QString shopAmountText(const QString& qty) {
  if (qty.isEmpty()) return {};
  for (const QChar c : qty)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return qty;
  return QStringLiteral("× ") + qty;
}

}  // namespace mp
