/*
 * Reduces an upcoming item and the app state to the plain values a row shows, so the widget needs
 * no record lookups to paint.
 */
#include "ui/kit/upcoming_tile_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/reminder_list.h"
#include "core/state/app_state.h"
#include "ui/kit/event_tile_snapshot.h"
#include "ui/kit/reminder_tile_snapshot.h"
#include "ui/kit/state_reads.h"

namespace mp {

UpcomingTileSnapshot upcomingTileSnapshot(const UpcomingItem& item, const AppState& state) {
  UpcomingTileSnapshot s;
  s.title = item.title;
  // An occurrence wins over a reminder; with neither, the marker fields keep their defaults while
  // title and time are still filled.
  if (item.occurrence) {
    s.isEvent = true;
    s.color = eventColor(item.occurrence->event, state);
  } else if (item.reminder) {
    const Reminder& r = *item.reminder;
    s.color = r.color.value_or(state.listById(r.listId)->color);
    s.done = r.done;
    s.kindIcon = kindIcon(r.kind);
  }
  s.when = item.allDay ? fmtDay(item.at)
                       : fmtDue(item.at, reads::settings(state)) + QStringLiteral(" · ") + fmtRelative(item.at);
  return s;
}

}  // namespace mp
