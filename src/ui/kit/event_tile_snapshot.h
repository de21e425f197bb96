#pragma once

#include "core/records/event_occurrence.h"
#include "ui/theme/argb.h"

#include <QString>

namespace mp {

class AppState;

struct EventTileSnapshot {
  Argb color = 0;
  QString title;
  // Marked done, or a timed occurrence whose end has passed.
  bool over = false;
  // A timed occurrence under way.
  bool now = false;
  // "All day" or "14:00 – 15:00", then " · " and the location.
  QString when;
  bool operator==(const EventTileSnapshot&) const = default;
};

// The colour of an event's calendar, or blue when the calendar is gone.
Argb eventColor(const CalendarEvent& event, const AppState& state);
EventTileSnapshot eventTileSnapshot(const EventOccurrence& occurrence, const AppState& state);

}  // namespace mp
