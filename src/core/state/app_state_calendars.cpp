/*
 * Looks sources up directly in the state's data, but leaves every change and fetch to the calendar
 * subscriptions. The fetches hand back the service's task, so their results arrive only when the
 * caller awaits it.
 */
#include "core/state/app_state.h"

#include "core/calendar/calendar_subscriptions.h"
#include "core/calendar/event_queries.h"

namespace mp {

CalendarSourcePtr AppState::sourceById(const QString& id) const { return sourceWithId(_data.sources, id); }
void AppState::upsertSource(CalendarSourcePtr source) { _calendars->upsertSource(std::move(source)); }
void AppState::deleteSource(CalendarSourcePtr source) { _calendars->deleteSource(std::move(source)); }
QCoro::Task<std::optional<QString>> AppState::syncSource(CalendarSourcePtr source, bool fresh) {
  return _calendars->syncSource(std::move(source), fresh);
}
QCoro::Task<QStringList> AppState::refreshCalendars() { return _calendars->refreshCalendars(); }

}  // namespace mp
