/*
 * Answers read-only questions about notes and the agenda from the collections in memory, computing
 * each result afresh. Events pass through a filter on enabled sources and are expanded into
 * occurrences; `upcoming` builds on that result and merges in reminders.
 */
#include "core/calendar/event_expansion.h"
#include "core/state/app_state.h"

#include <QSet>

#include <algorithm>

namespace mp {

QList<NotePtr> AppState::liveNotes() const {
  QList<NotePtr> live;
  for (const NotePtr& n : notes) {
    if (!n->deleted) live.append(n);
  }
  return live;
}

QList<EventOccurrence> AppState::occurrences(Time from, Time to) const {
  QSet<QString> enabled;
  for (const CalendarSourcePtr& s : sources) {
    if (s->enabled) enabled.insert(s->id);
  }
  QList<CalendarEventPtr> shown;
  // An event whose source id matches no listed source is dropped too, like one of a disabled
  // source.
  for (const CalendarEventPtr& e : events) {
    if (enabled.contains(e->sourceId)) shown.append(e);
  }
  return expandEvents(shown, from, to);
}

QList<UpcomingItem> AppState::upcoming(Time from, int days, int n) const {
  const Time end = from + hours(24) * days;
  QList<UpcomingItem> items;
  for (const EventOccurrence& o : occurrences(from, end)) {
    if (o.start < from || doneOcc.contains(o.key())) continue;
    items.append({.at = o.start, .title = o.event.title, .allDay = o.event.allDay, .occurrence = o, .reminder = {}});
  }
  for (const ReminderPtr& r : remindersBetween(from, end)) {
    if (r->kind == ItemKind::routine) continue;
    items.append({.at = *r->due, .title = r->title, .allDay = r->allDay, .occurrence = {}, .reminder = *r});
  }
  // Stable, so at equal times events stay ahead of reminders, the order they were appended in.
  std::stable_sort(items.begin(), items.end(), [](const UpcomingItem& a, const UpcomingItem& b) { return a.at < b.at; });
  if (items.size() > n) items.resize(std::max(n, 0));
  return items;
}

}  // namespace mp
