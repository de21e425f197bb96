/*
 * Turns an occurrence, the app state and the current time into the plain values a tile shows. The
 * time is read once, so both flags are judged against the same moment.
 */
#include "ui/kit/event_tile_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/calendar_source.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/state_reads.h"

namespace mp {

Argb eventColor(const CalendarEvent& event, const AppState& state) {
  const CalendarSourcePtr source = state.sourceById(event.sourceId);
  return source ? source->color : 0xFF4DABF7;
}

EventTileSnapshot eventTileSnapshot(const EventOccurrence& o, const AppState& state) {
  const Settings& settings = reads::settings(state);
  const Time at = now();
  EventTileSnapshot s;
  s.color = eventColor(o.event, state);
  s.title = o.event.title;
  // Not marked done, 14:00 to 15:00 is now at 14:30, over at 15:01 and neither at exactly 15:00;
  // marked done while it runs, it is both.
  s.over = state.isOccurrenceDone(o) || (!o.event.allDay && o.end < at);
  s.now = !o.event.allDay && o.start < at && o.end > at;
  s.when = o.event.allDay ? QStringLiteral("All day")
                          : fmtTime(o.start, settings) + QStringLiteral(" – ") + fmtTime(o.end, settings);
  if (!o.event.location.isEmpty()) s.when += QStringLiteral(" · ") + o.event.location;
  return s;
}

}  // namespace mp
