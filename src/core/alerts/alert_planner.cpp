/*
 * Works out which alerts fall into a time window and in what order. A planner that is used once
 * collects them from reminders, events, briefings and snoozed copies, then sorts them by fire
 * time. Reminder alerts are kept as small entries that point to their reminder, and their key and
 * texts are built only when asked for; the other alerts are stored complete. The plan can
 * therefore be scanned for times and keys without building every alert.
 */
#include "core/alerts/alert_planner.h"

#include "core/alerts/alert_key.h"
#include "core/calendar/event_expansion.h"
#include "core/records/item_kind.h"
#include "core/records/med_subtitle.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace mp {

namespace {

// An all-day item's alert falls on its date at a fixed hour: within this of
// the stored time whatever that time of day is (with a daylight-saving hour to spare).
constexpr Duration kAllDaySpread = hours(26);
// Events are looked ahead for at most this long, whatever the largest event
// offset: each day more is expanded on every re-plan.
constexpr std::int64_t kLongestEventLeadMinutes = 366LL * 24 * 60;

using Offsets = std::vector<std::int64_t>;

struct OffsetRange {
  std::int64_t min = 0;
  std::int64_t max = 0;
};

// The list must not be empty, as both iterators are dereferenced; the caller skips reminders
// without offsets first. {10, 0, 60} gives 0 to 60.
OffsetRange rangeOf(const Offsets& offsets) {
  const auto [lo, hi] = std::minmax_element(offsets.begin(), offsets.end());
  return {*lo, *hi};
}

// The offsets every reminder without its own list uses, worked out once per plan.
class DefaultOffsets {
 public:
  explicit DefaultOffsets(const Settings& settings) {
    // The index is the kind's enum value, so the kinds must be numbered from 0 without gaps. Tasks
    // take their offsets from the settings, the other kinds from their built-in lists.
    for (std::size_t k = 0; k < _byKind.size(); ++k) {
      const auto kind = static_cast<ItemKind>(k);
      if (kind == ItemKind::task) {
        _byKind[k].assign(settings.defaultOffsets.begin(), settings.defaultOffsets.end());
      } else {
        const QList<int> offsets = ItemKindX::defaultOffsets(kind);
        _byKind[k].assign(offsets.begin(), offsets.end());
      }
    }
  }
  const Offsets& of(ItemKind kind) const { return _byKind[static_cast<std::size_t>(kind)]; }

 private:
  std::array<Offsets, EnumNames<ItemKind>::names.size()> _byKind;
};

// Local midnight-based times of day for all-day items, worked out once per
// date: converting a local date-time to an instant is the costly part.
class TimesOfDay {
 public:
  Time at(const QDate& date, int hour) {
    // The hour is part of the key because reminders and events may use different hours on the same
    // date.
    const auto key = std::pair(date.toJulianDay(), hour);
    const auto it = _cache.find(key);
    if (it != _cache.end()) return it->second;
    const Time t = Time::fromLocal(date, QTime(hour, 0));
    _cache.emplace(key, t);
    return t;
  }

 private:
  std::map<std::pair<qint64, int>, Time> _cache;
};

}  // namespace

// Serves for one run: it refers to the caller's input, which must outlive it, and running moves
// the finished plan out.
class AlertPlanner {
 public:
  AlertPlanner(const AlertPlanInput& in, Time from, Duration span, std::optional<Time> notBefore)
      : _in(in), _from(from), _to(from + span), _span(span), _notBefore(notBefore) {}

  AlertPlan run() && {
    _plan._defaultProfileId = _in.settings.defaultProfileId;
    planReminders();
    planEvents();
    if (_in.settings.morningBriefing) planBriefings();
    // Snoozed copies are all planned, however far ahead: the alert timer's
    // cap brings a late one back in time.
    for (const PlannedAlert& s : _in.snoozed)
      if (!_notBefore || s.fireAt >= *_notBefore) keepReady(PlannedAlert(s));
    std::vector<AlertPlan::Entry>& entries = _plan._entries;
    // Sorts positions instead of entries, so the entries stay where they were added. The sort is
    // stable: at equal times reminders come before events, then briefings, then snoozed copies.
    std::vector<std::uint32_t>& order = _plan._order;
    order.resize(entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return entries[a].fireAt < entries[b].fireAt; });
    return std::move(_plan);
  }

 private:
  // Whether an alert at `fireAt` belongs in the plan.
  bool wanted(Time fireAt) const { return fireAt <= _to && (!_notBefore || fireAt >= *_notBefore); }
  void keepReady(PlannedAlert&& alert) {
    // The entry stores the size before the push, which is the index the alert is about to get;
    // swapping the two lines would point one too far.
    _plan._entries.push_back({.fireAt = alert.fireAt, .ready = true, .at = std::uint32_t(_plan._ready.size())});
    _plan._ready.push_back(std::move(alert));
  }

  // Whether no offset can bring an alert based near `due` into the plan;
  // `spread` bounds how far the real base time may lie from `due`.
  bool outside(Time due, Duration spread, OffsetRange offsets) const {
    // The largest offset gives the earliest possible alert and the smallest the latest. For an
    // item due at 12:00 with offsets 0 to 60 that is 11:00 to 12:00, so it is left out only if the
    // window ends before 11:00 or starts after 12:00.
    if (due - spread - minutes(offsets.max) > _to) return true;
    return _notBefore && due + spread - minutes(offsets.min) < *_notBefore;
  }

  void planReminders() {
    const DefaultOffsets defaults(_in.settings);
    QHash<QString, Argb> listColor;
    for (const auto& l : _in.lists) listColor.insert(l->id, l->color);
    const std::optional<Argb> firstListColor =
        _in.lists.isEmpty() ? std::nullopt : std::optional<Argb>(_in.lists.first()->color);
    // Kept outside the loop so that its memory is reused from one reminder to the next.
    Offsets own;

    for (const ReminderPtr& rp : _in.reminders) {
      const Reminder& r = *rp;
      if (r.deleted || r.done || !r.due) continue;
      const Offsets* offsets = &defaults.of(r.kind);
      if (r.offsets) {
        own.assign(r.offsets->begin(), r.offsets->end());
        offsets = &own;
      }
      if (offsets->empty()) continue;
      // A cheap test on the stored time, made before the costly local conversion below. It may let
      // a reminder through that yields nothing, since each offset is checked again.
      if (outside(*r.due, r.allDay ? kAllDaySpread : Duration(0), rangeOf(*offsets))) continue;

      const Time base = r.allDay ? _timesOfDay.at(r.due->date(), kAllDayReminderHour) : *r.due;
      std::optional<Argb> color = r.color;
      // A reminder's own colour wins, then its list's, then that of the first list; with no lists
      // there is none.
      if (!color) {
        const auto it = listColor.constFind(r.listId);
        color = it != listColor.cend() ? std::optional<Argb>(*it) : firstListColor;
      }
      // The index the reminder will get if at least one offset is planned; all its entries share
      // it. Due at 12:00 with offsets 10 and 0 and a window ending at 11:55, it gets one entry,
      // for 11:50, and is stored once.
      const auto at = std::uint32_t(_plan._reminders.size());
      bool planned = false;
      for (const std::int64_t m : *offsets) {
        const Time fireAt = base - minutes(m);
        if (!wanted(fireAt)) continue;
        // Offsets come from lists of int, so the narrowing keeps every value.
        _plan._entries.push_back({.fireAt = fireAt, .at = at, .offsetMinutes = std::int32_t(m), .base = base, .color = color});
        planned = true;
      }
      if (planned) _plan._reminders.push_back(rp);
    }
  }

  void planEvents() {
    const Offsets& offsets = _in.settings.eventOffsets;
    QHash<QString, Argb> alerting;
    for (const auto& s : _in.sources)
      if (s->enabled && s->alerts) alerting.insert(s->id, s->color);
    // Leaves before the expansion, which would have nothing to work on.
    if (alerting.isEmpty()) return;

    QList<CalendarEventPtr> events;
    for (const auto& e : _in.events)
      if (alerting.contains(e->sourceId)) events.append(e);
    // An event that starts after the window can still alert inside it: with a largest offset of 60
    // and a window ending at 12:00, events are expanded up to 13:00. Starting from 0 keeps
    // negative offsets from shortening the range.
    std::int64_t lead = 0;
    for (const std::int64_t m : offsets) lead = std::max(lead, m);
    lead = std::min(lead, kLongestEventLeadMinutes);

    static const Offsets kAtStart{0};
    for (const EventOccurrence& o : expandEvents(events, _from - kEventLookBehind, _to + minutes(lead))) {
      const QString occurrence = o.key();
      if (_in.doneOcc.contains(occurrence)) continue;
      const CalendarEvent& e = o.event;
      const Time base = e.allDay ? _timesOfDay.at(o.start.date(), kAllDayEventHour) : o.start;
      const std::optional<Argb> color = alerting.value(e.sourceId);
      // All-day events ignore the configured offsets and get one alert, at their fixed hour.
      for (const std::int64_t m : e.allDay ? kAtStart : offsets) {
        const Time fireAt = base - minutes(m);
        if (!wanted(fireAt)) continue;
        keepReady(PlannedAlert{
            .key = eventAlertKey(occurrence, m),
            .fireAt = fireAt,
            .kind = AlertKind::event,
            .refId = e.id,
            .title = e.title,
            .subtitle = e.location,
            .due = base,
            .profileId = _in.settings.eventProfileId,
            .offsetMinutes = static_cast<int>(m),
            .urgent = false,
            .color = color,
        });
      }
    }
  }

  void planBriefings() {
    const std::int64_t wholeDays = std::chrono::duration_cast<days>(_span).count();
    const QDate first = _from.date();
    // One day more than the whole days in the span, as a partial day can reach another date: 36
    // hours from 23:00 hold one whole day but end at 11:00 two dates later.
    for (std::int64_t j = 0; j <= wholeDays + 1; ++j) {
      const Time day = Time::fromLocal(first.addDays(j));
      const Time fireAt = day + minutes(_in.settings.morningBriefingAt);
      // Checked before the alert is built, so the briefing text is made only for days that are
      // kept.
      if (!wanted(fireAt)) continue;
      keepReady(PlannedAlert{
          .key = briefingAlertKey(day),
          .fireAt = fireAt,
          .kind = AlertKind::briefing,
          .refId = QStringLiteral("briefing"),
          .title = QStringLiteral("Your day"),
          .subtitle = _in.briefingText ? _in.briefingText(day) : QString(),
          .due = std::nullopt,
          .profileId = QStringLiteral("p_gentle"),
          .offsetMinutes = 0,
          .urgent = false,
          .color = std::nullopt,
      });
    }
  }

  const AlertPlanInput& _in;
  const Time _from;
  const Time _to;
  const Duration _span;
  const std::optional<Time> _notBefore;
  TimesOfDay _timesOfDay;
  AlertPlan _plan;
};

// Has to give the same key as the full alert does, without building its texts: reminder "5" with
// base 1000 and offset 10 gives "r:5:1000:10".
QString AlertPlan::key(qsizetype i) const {
  const Entry& e = entry(i);
  if (e.ready) return _ready[e.at].key;
  return reminderAlertKey(_reminders[e.at]->id, e.base, e.offsetMinutes);
}

PlannedAlert AlertPlan::alert(qsizetype i) const {
  const Entry& e = entry(i);
  if (e.ready) return _ready[e.at];
  const Reminder& r = *_reminders[e.at];
  // The due time is the base, so an all-day reminder shows its fixed alert hour rather than the
  // stored time. A reminder without a profile takes the default noted when the plan was made.
  return PlannedAlert{
      .key = reminderAlertKey(r.id, e.base, e.offsetMinutes),
      .fireAt = e.fireAt,
      .kind = AlertKind::reminder,
      .refId = r.id,
      .title = r.title,
      .subtitle = r.kind == ItemKind::medication ? medSubtitle(r) : r.notes,
      .due = e.base,
      .profileId = r.profileId.value_or(_defaultProfileId),
      .offsetMinutes = e.offsetMinutes,
      .urgent = r.priority == Priority::urgent,
      .color = e.color,
  };
}

std::vector<PlannedAlert> AlertPlan::all() const {
  std::vector<PlannedAlert> alerts;
  alerts.reserve(_order.size());
  for (qsizetype i = 0; i < size(); ++i) alerts.push_back(alert(i));
  return alerts;
}

// Without a lower bound everything up to the end of the window is planned, including alerts of
// open reminders that are long overdue.
AlertPlan planAlertTimes(const AlertPlanInput& input, Time from, Duration span, std::optional<Time> notBefore) {
  return AlertPlanner(input, from, span, notBefore).run();
}

std::vector<PlannedAlert> planAlerts(const AlertPlanInput& input, Time from, Duration span,
                                    std::optional<Time> notBefore) {
  return planAlertTimes(input, from, span, notBefore).all();
}

}  // namespace mp
