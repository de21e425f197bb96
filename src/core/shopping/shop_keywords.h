#pragma once

#include <array>
#include <span>
#include <string_view>

namespace mp {

// The lower-case keywords that place a name in one aisle. Order matters: on a
// tie in length the earlier aisle wins, and within an aisle the earlier word.
struct ShopKeywords {
  std::string_view category;
  std::span<const std::string_view> words;
};

// One list per aisle but "other", in aisle order; 400 keywords in all.
extern const std::array<ShopKeywords, 14> _shopKeywords;

}  // namespace mp
