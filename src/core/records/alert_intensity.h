#pragma once

#include "core/enum_names.h"

namespace mp {

// The strength class of an alert. Ordered: later code compares intensities by index.
enum class AlertIntensity { silent, gentle, standard, loud, violent };

template <>
struct EnumNames<AlertIntensity> {
  static constexpr std::string_view type = "AlertIntensity";
  static constexpr std::array<std::string_view, 5> names{"silent", "gentle", "standard", "loud", "violent"};
};

}  // namespace mp
