#pragma once

#include "core/records/calendar_event.h"
#include "core/time/time.h"

#include <QString>

namespace mp {

// One dated occurrence of an event, made by the expansion and never stored.
struct EventOccurrence {
  CalendarEvent event;
  Time start;
  Time end;

  // The occurrence starting at `start`, as long as the event itself.
  static EventOccurrence of(const CalendarEvent& event, Time start) {
    return {event, start, start + (event.end - event.start)};
  }

  // "<event id>@<start in ms>": names the occurrence among those marked done and in alert keys.
  QString key() const { return event.id + QLatin1Char('@') + QString::number(start.ms()); }
};

}  // namespace mp
