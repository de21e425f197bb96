#include "core/calendar/event_expansion.h"

#include "core/calendar/recurrence.h"
#include "core/time/zone_wall_time.h"

#include <QHash>
#include <QTimeZone>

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

// Occurrences are found and sorted as light entries; the events are copied
// into the result once, in order.
struct Found {
  Time start;
  Time end;
  const CalendarEvent* event;
};

// A repeating event longer than this is one span, not a series: every step
// of an hourly rule would overlap any window.
constexpr Duration kLongestRepeated = days(366);
// Bounds what any one event adds to a window, whatever its feed says.
constexpr std::size_t kMostPerEvent = 10'000;

// The zones series recur in, looked up once per expansion. A series in this
// computer's own zone takes the local path, the C library's, which is faster.
class SeriesZones {
 public:
  SeriesZones() : _system(QString::fromLatin1(QTimeZone::systemTimeZoneId())) {}
  QTimeZone of(const QString& id) {
    if (id.isEmpty() || id == _system) return {};
    auto it = _zones.constFind(id);
    if (it == _zones.constEnd()) it = _zones.insert(id, zoneNamed(id));
    return *it;
  }

 private:
  QString _system;
  QHash<QString, QTimeZone> _zones;
};

void expandOne(const CalendarEvent& e, Time from, Time to, SeriesZones& zones, std::vector<Found>& out) {
  if (e.deleted) return;
  const Duration duration = e.end - e.start;
  if (e.repeat.freq == RepeatFreq::none || duration > kLongestRepeated) {
    if (e.start < to && (e.end > from || e.start == from)) out.push_back({e.start, e.end, &e});
    return;
  }
  const Exclusions excluded(e.exdates);
  std::size_t listed = 0;
  for (Time o : occurrencesBetween(e.repeat, e.start, from, to, duration, zones.of(e.tz))) {
    if (excluded.contains(o.ms())) continue;
    out.push_back({o, o + duration, &e});
    if (++listed == kMostPerEvent) break;
  }
}

QList<EventOccurrence> sortedByStart(std::vector<Found>& found) {
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.start < b.start; });
  QList<EventOccurrence> out;
  out.reserve(static_cast<qsizetype>(found.size()));
  for (const Found& f : found) out.append(EventOccurrence{*f.event, f.start, f.end});
  return out;
}

}  // namespace

QList<EventOccurrence> expandEvents(const QList<CalendarEvent>& events, Time from, Time to) {
  std::vector<Found> found;
  SeriesZones zones;
  for (const CalendarEvent& e : events) expandOne(e, from, to, zones, found);
  return sortedByStart(found);
}

QList<EventOccurrence> expandEvents(const QList<std::shared_ptr<CalendarEvent>>& events, Time from, Time to) {
  std::vector<Found> found;
  SeriesZones zones;
  for (const auto& e : events) {
    if (e) expandOne(*e, from, to, zones, found);
  }
  return sortedByStart(found);
}

}  // namespace mp
