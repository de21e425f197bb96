/*
 * Answers what the calendar shows in a time window and what comes next. Events are filtered by
 * their source and then expanded into occurrences sorted by start; upcomingItems takes that
 * result, adds the due reminders and keeps the earliest n of both. Nothing is cached, so each call
 * works from the lists as they stand.
 */
#include "core/calendar/event_queries.h"

#include "core/calendar/event_expansion.h"

#include <algorithm>
#include <vector>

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
    // An event whose source is not in the list is dropped, just like one from a disabled source.
    if (source && source->enabled) shown.append(e);
  }
  return expandEvents(shown, from, to);
}

QList<UpcomingItem> upcomingItems(const StateData& data, const std::set<QString>& doneOcc, Time from, int days,
                                  qsizetype n) {
  const Time end = from + hours(24) * days;
  // The entries below point into this list, so it has to stay alive and unchanged until the items
  // are copied out.
  const QList<EventOccurrence> occurrences = shownOccurrences(data, from, end);
  // Ordered and cut as light entries (ties keep events first, then list order),
  // so only the items kept are copied out of a long list.
  struct Entry {
    Time at;
    std::size_t order;
    const EventOccurrence* occurrence;
    const Reminder* reminder;
  };
  std::vector<Entry> entries;
  for (const EventOccurrence& o : occurrences) {
    // An event already running is not upcoming.
    if (o.start < from || doneOcc.contains(o.key())) continue;
    // The size before the push serves as a running number, which settles ties because partial_sort
    // is not stable.
    entries.push_back({o.start, entries.size(), &o, nullptr});
  }
  for (const ReminderPtr& r : data.reminders) {
    if (r->deleted || r->done || !r->due || *r->due < from || *r->due >= end || r->kind == ItemKind::routine) continue;
    entries.push_back({*r->due, entries.size(), nullptr, r.get()});
  }
  // A negative n counts as 0 and a large one is cut to the list: with 3 entries, n = 5 keeps 3 and
  // n = -1 keeps none.
  const auto kept = static_cast<std::ptrdiff_t>(std::min<std::size_t>(std::max<qsizetype>(n, 0), entries.size()));
  std::partial_sort(entries.begin(), entries.begin() + kept, entries.end(), [](const Entry& a, const Entry& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  QList<UpcomingItem> items;
  items.reserve(kept);
  for (auto e = entries.begin(); e != entries.begin() + kept; ++e) {
    if (e->occurrence)
      items.append({.at = e->at, .title = e->occurrence->event.title, .allDay = e->occurrence->event.allDay,
                    .occurrence = *e->occurrence});
    else
      items.append({.at = e->at, .title = e->reminder->title, .allDay = e->reminder->allDay, .reminder = *e->reminder});
  }
  return items;
}

}  // namespace mp
