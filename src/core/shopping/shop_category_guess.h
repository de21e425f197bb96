#pragma once

#include <QString>

namespace mp {

// The aisle category id of an item name: the longest keyword that occurs in it
// as whole words (a plural "s" or "es" allowed), "other" when none does.
QString guessShopCategory(const QString& name);

}  // namespace mp
