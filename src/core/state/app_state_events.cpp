/*
 * Stores and deletes calendar events and answers which occurrences are shown, done or coming up. A
 * change alters the list first, logs to the history, then ends in `_changed`. Done marks are not
 * part of the event: the alert engine keeps them by occurrence key.
 */
#include "core/state/app_state.h"

#include "core/alerts/alert_engine.h"
#include "core/calendar/event_queries.h"
#include "core/collections/upsert_by_id.h"
#include "core/format/history_text.h"

#include <algorithm>

namespace mp {

namespace {

// "15/3/2026 9:05 AM"; the date alone for an all-day event.
QString eventDetail(const CalendarEvent& event) {
  const QDate date = event.start.date();
  QString detail = QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
  if (!event.allDay) detail += QLatin1Char(' ') + historyTime(event.start);
  return detail;
}

}  // namespace

// A change hands over a new object, never the listed one changed in place: a
// write on the file worker may be reading the listed ones.
void AppState::upsertEvent(CalendarEventPtr event) {
  // Stamped before the event joins the list, since from then on it must not be written to.
  event->updatedAt = now();
  const bool isNew = !upsertById(_data.events, event);
  // An untitled event is saved but not logged. `editDue` notes the time when it agrees, so after
  // an edit logged at 9:00 one at 9:10 is silent and one at 9:15 is logged.
  if (!event->title.trimmed().isEmpty()) {
    if (isNew)
      log(QStringLiteral("event-added"), event->title, {.detail = eventDetail(*event), .ref = event->id});
    else if (editDue(event->id))
      log(QStringLiteral("event-edited"), event->title, {.detail = eventDetail(*event), .ref = event->id});
  }
  _changed(Collection::events);
}

void AppState::deleteEvent(CalendarEventPtr event) {
  const QString id = event->id;
  // Matches by id, so an edited copy of the listed event works as well.
  _data.events.removeIf([&](const CalendarEventPtr& e) { return e->id == id; });
  _alerts->clearAlertsFor(id);
  log(QStringLiteral("event-deleted"), event->title, {.ref = id});
  _changed(Collection::events);
}

void AppState::toggleOccurrenceDone(const EventOccurrence& occurrence) {
  const QString key = occurrence.key();
  _alerts->toggleOccurrenceDone(key);
  _changed(Collection::alertState, false);
}

bool AppState::isOccurrenceDone(const EventOccurrence& occurrence) const { return _alerts->isOccurrenceDone(occurrence.key()); }

QList<EventOccurrence> AppState::occurrences(Time from, Time to) const { return shownOccurrences(_data, from, to); }

// Passing the engine's done set is what lets finished occurrences be left out.
QList<UpcomingItem> AppState::upcoming(Time from, int days, qsizetype n) const {
  return upcomingItems(_data, _alerts->state().doneOcc, from, days, n);
}

}  // namespace mp
