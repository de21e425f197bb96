#pragma once

#include "core/enum_names.h"

namespace mp {

// What a planned alert is for.
enum class AlertKind { reminder, event, briefing };

template <>
struct EnumNames<AlertKind> {
  static constexpr std::string_view type = "AlertKind";
  static constexpr std::array<std::string_view, 3> names{"reminder", "event", "briefing"};
};

}  // namespace mp
