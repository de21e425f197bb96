#pragma once

#include "core/records/event_occurrence.h"
#include "core/records/reminder.h"
#include "core/time/time.h"

#include <QString>

#include <optional>

namespace mp {

// One entry of the upcoming list: exactly one of `occurrence` and `reminder` is set.
struct UpcomingItem {
  Time at;
  QString title;
  bool allDay = false;
  std::optional<EventOccurrence> occurrence;
  std::optional<Reminder> reminder;
};

}  // namespace mp
