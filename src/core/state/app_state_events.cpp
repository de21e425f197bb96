#include "core/state/app_state.h"

#include "core/calendar/event_expansion.h"
#include "core/state/upsert_by_id.h"

#include <algorithm>

namespace mp {

namespace {

// "15/3/2026 9:05 AM"; the date alone for an all-day event.
QString eventDetail(const CalendarEvent& event) {
  const QDate date = event.start.date();
  QString detail = QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
  if (!event.allDay) detail += QLatin1Char(' ') + AppState::hm(event.start);
  return detail;
}

}  // namespace

void AppState::upsertEvent(CalendarEventPtr event) {
  event->updatedAt = now();
  const bool isNew = !upsertById(_data.events, event);
  if (!event->title.trimmed().isEmpty()) {
    if (isNew)
      log(QStringLiteral("event-added"), event->title, {.detail = eventDetail(*event), .ref = event->id});
    else if (_editDue(event->id))
      log(QStringLiteral("event-edited"), event->title, {.detail = eventDetail(*event), .ref = event->id});
  }
  _changed(Collection::events);
}

void AppState::deleteEvent(CalendarEventPtr event) {
  const QString id = event->id;
  _data.events.removeIf([&](const CalendarEventPtr& e) { return e->id == id; });
  _clearAlertsFor(id);
  log(QStringLiteral("event-deleted"), event->title, {.ref = id});
  _changed(Collection::events);
}

void AppState::toggleOccurrenceDone(const EventOccurrence& occurrence) {
  const QString key = occurrence.key();
  if (!doneOcc.erase(key)) doneOcc.insert(key);
  _changed(Collection::alertState, false);
}

bool AppState::isOccurrenceDone(const EventOccurrence& occurrence) const { return doneOcc.contains(occurrence.key()); }

QList<EventOccurrence> AppState::occurrences(Time from, Time to) const {
  QList<CalendarEventPtr> shown;
  for (const CalendarEventPtr& e : _data.events) {
    const CalendarSourcePtr source = sourceById(e->sourceId);
    if (source && source->enabled) shown.append(e);
  }
  return expandEvents(shown, from, to);
}

QList<UpcomingItem> AppState::upcoming(Time from, int days, qsizetype n) const {
  const Time end = from + hours(24) * days;
  QList<UpcomingItem> items;
  for (const EventOccurrence& o : occurrences(from, end)) {
    // An event already running is not upcoming.
    if (o.start < from || isOccurrenceDone(o)) continue;
    items.append({.at = o.start, .title = o.event.title, .allDay = o.event.allDay, .occurrence = o});
  }
  for (const ReminderPtr& r : _data.reminders) {
    if (r->deleted || r->done || !r->due || *r->due < from || *r->due >= end || r->kind == ItemKind::routine) continue;
    items.append({.at = *r->due, .title = r->title, .allDay = r->allDay, .reminder = *r});
  }
  std::stable_sort(items.begin(), items.end(), [](const UpcomingItem& a, const UpcomingItem& b) { return a.at < b.at; });
  if (items.size() > n) items.resize(std::max<qsizetype>(n, 0));
  return items;
}

}  // namespace mp
