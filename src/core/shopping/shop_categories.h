#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace mp {

// One supermarket aisle.
struct ShopCategory {
  std::string_view id;
  std::string_view label;
};

// The aisles in walking order: the order of the list to get and of its text form.
inline constexpr std::array<ShopCategory, 15> shopCategories{{
    {"produce", "Fruit & veg"},
    {"bakery", "Bakery"},
    {"deli", "Deli & chilled"},
    {"meat", "Meat & seafood"},
    {"dairy", "Dairy & eggs"},
    {"pantry", "Pantry"},
    {"snacks", "Snacks & sweets"},
    {"drinks", "Drinks"},
    {"frozen", "Frozen"},
    {"household", "Household"},
    {"personal", "Personal care"},
    {"baby", "Baby"},
    {"pets", "Pets"},
    {"pharmacy", "Pharmacy"},
    {"other", "Other"},
}};

// The aisle header of a category id; "Other" for an id not in the table.
QString shopCategoryLabel(const QString& id);
// The aisle position of a category id; 15 (after "other") for an id not in the table.
int _catOrder(const QString& id);

}  // namespace mp
