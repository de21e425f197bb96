#include "core/calendar/event_queries.h"

#include "core/calendar/event_expansion.h"

#include <algorithm>

namespace mp {

CalendarSourcePtr sourceWithId(const QList<CalendarSourcePtr>& sources, const QString& id) {
  for (const CalendarSourcePtr& s : sources)
    if (s->id == id) return s;
  return nullptr;
}

QList<EventOccurrence> shownOccurrences(const StateData& data, Time from, Time to) {
  QList<CalendarEventPtr> shown;
  for (const CalendarEventPtr& e : data.events) {
    const CalendarSourcePtr source = sourceWithId(data.sources, e->sourceId);
    if (source && source->enabled) shown.append(e);
  }
  return expandEvents(shown, from, to);
}

QList<UpcomingItem> upcomingItems(const StateData& data, const std::set<QString>& doneOcc, Time from, int days,
                                  qsizetype n) {
  const Time end = from + hours(24) * days;
  QList<UpcomingItem> items;
  for (const EventOccurrence& o : shownOccurrences(data, from, end)) {
    // An event already running is not upcoming.
    if (o.start < from || doneOcc.contains(o.key())) continue;
    items.append({.at = o.start, .title = o.event.title, .allDay = o.event.allDay, .occurrence = o});
  }
  for (const ReminderPtr& r : data.reminders) {
    if (r->deleted || r->done || !r->due || *r->due < from || *r->due >= end || r->kind == ItemKind::routine) continue;
    items.append({.at = *r->due, .title = r->title, .allDay = r->allDay, .reminder = *r});
  }
  std::stable_sort(items.begin(), items.end(), [](const UpcomingItem& a, const UpcomingItem& b) { return a.at < b.at; });
  if (items.size() > n) items.resize(std::max<qsizetype>(n, 0));
  return items;
}

}  // namespace mp
