#include "core/calendar/event_expansion.h"

#include "core/calendar/recurrence.h"

#include <algorithm>
#include <vector>

namespace mp {

namespace {

// Whether a start is excluded; long exclusion lists are searched sorted.
class Exclusions {
 public:
  explicit Exclusions(const QList<std::int64_t>& ex) : _list(ex) {
    if (ex.size() > 16) {
      _sorted.assign(ex.begin(), ex.end());
      std::sort(_sorted.begin(), _sorted.end());
    }
  }
  bool contains(std::int64_t ms) const {
    if (_sorted.empty()) return _list.contains(ms);
    return std::binary_search(_sorted.begin(), _sorted.end(), ms);
  }

 private:
  const QList<std::int64_t>& _list;
  std::vector<std::int64_t> _sorted;
};

void expandOne(const CalendarEvent& e, Time from, Time to, QList<EventOccurrence>& out) {
  if (e.deleted) return;
  const Duration duration = e.end - e.start;
  if (e.repeat.freq == RepeatFreq::none) {
    if (e.start < to && (e.end > from || e.start == from)) out.append(EventOccurrence{e, e.start, e.end});
    return;
  }
  const Exclusions excluded(e.exdates);
  for (Time o : occurrencesBetween(e.repeat, e.start, from, to, duration)) {
    if (!excluded.contains(o.ms())) out.append(EventOccurrence{e, o, o + duration});
  }
}

void sortByStart(QList<EventOccurrence>& out) {
  std::sort(out.begin(), out.end(), [](const EventOccurrence& a, const EventOccurrence& b) { return a.start < b.start; });
}

}  // namespace

QList<EventOccurrence> expandEvents(const QList<CalendarEvent>& events, Time from, Time to) {
  QList<EventOccurrence> out;
  for (const CalendarEvent& e : events) expandOne(e, from, to, out);
  sortByStart(out);
  return out;
}

QList<EventOccurrence> expandEvents(const QList<std::shared_ptr<CalendarEvent>>& events, Time from, Time to) {
  QList<EventOccurrence> out;
  for (const auto& e : events) {
    if (e) expandOne(*e, from, to, out);
  }
  sortByStart(out);
  return out;
}

}  // namespace mp
