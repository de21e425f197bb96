/*
 * Finds a category's row by exact id, then reads its label or its position from the table.
 */
#include "core/shopping/shop_categories.h"

namespace mp {

namespace {

int rowOf(const QString& id) {
  for (std::size_t i = 0; i < shopCategories.size(); ++i) {
    const std::string_view row = shopCategories[i].id;
    if (id == QLatin1String(row.data(), static_cast<qsizetype>(row.size()))) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

QString shopCategoryLabel(const QString& id) {
  const int row = rowOf(id);
  // An unknown id (row -1) borrows the last row, index 14, so "other" must stay last in the table.
  const std::string_view label = shopCategories[row < 0 ? shopCategories.size() - 1 : static_cast<std::size_t>(row)].label;
  return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

int _catOrder(const QString& id) {
  const int row = rowOf(id);
  return row < 0 ? static_cast<int>(shopCategories.size()) : row;
}

}  // namespace mp
