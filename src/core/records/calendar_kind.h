#pragma once

#include "core/enum_names.h"

namespace mp {

// local: events made in the app; ics: events read from an iCalendar address.
enum class CalendarKind { local, ics };

template <>
struct EnumNames<CalendarKind> {
  static constexpr std::string_view type = "CalendarKind";
  static constexpr std::array<std::string_view, 2> names{"local", "ics"};
};

}  // namespace mp
