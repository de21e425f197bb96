// Any typed shopping text splits into entries that each have a name, and every
// name's guessed aisle is one of the aisles.
#include "core/shopping/shop_categories.h"
#include "core/shopping/shop_category_guess.h"
#include "core/shopping/shop_entry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto isAisle = [](const QString& id) {
    return std::any_of(mp::shopCategories.begin(), mp::shopCategories.end(), [&](const mp::ShopCategory& c) {
      return id == QLatin1String(c.id.data(), static_cast<qsizetype>(c.id.size()));
    });
  };
  for (const mp::ShopEntry& entry : mp::parseShopping(text)) {
    if (entry.name.isEmpty()) std::abort();
    if (!isAisle(mp::guessShopCategory(entry.name))) std::abort();
  }
  if (!isAisle(mp::guessShopCategory(text))) std::abort();
  mp::parseShopEntry(text);
  return 0;
}
