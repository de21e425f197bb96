/*
 * Defines the priority levels and their names, listed in the same order from none to urgent.
 */
#pragma once

#include "core/enum_names.h"

namespace mp {

enum class Priority { none, low, medium, high, urgent };

template <>
struct EnumNames<Priority> {
  static constexpr std::string_view type = "Priority";
  static constexpr std::array<std::string_view, 5> names{"none", "low", "medium", "high", "urgent"};
};

}  // namespace mp
