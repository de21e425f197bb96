#include "core/alerts/alert_engine.h"

#include "core/alerts/alert_key.h"
#include "core/alerts/alert_planner.h"
#include "core/alerts/alerted_items.h"
#include "core/async/spawn.h"
#include "core/collections/change_queue.h"
#include "core/time/clock.h"

#include <QHash>

#include <algorithm>

namespace mp {

namespace {

// Re-planning looks back this far, or on a catch-up with missed alerts on, further.
constexpr Duration kLookBack = seconds(120);
constexpr Duration kCatchUpLookBack = seconds(21600);
constexpr Duration kPlanSpan = seconds(691200);
// The alert timer never waits longer; its expiry simply re-plans.
constexpr Duration kLongestWait = hours(12);
// Fired records and done occurrences are kept this long, and pruned this often.
constexpr Duration kFiredKeep = seconds(864000);
constexpr Duration kPruneEvery = days(1);
// An alert this many whole minutes late, or more, is missed.
constexpr std::int64_t kMissedAfterMinutes = 3;

AlertPlanInput planInputOf(const StateData& data, const AlertState& alerts) {
  return AlertPlanInput{
      .reminders = data.reminders,
      .lists = data.lists,
      .sources = data.sources,
      .events = data.events,
      .doneOcc = alerts.doneOcc,
      .snoozed = alerts.snoozed,
      .settings = *data.settings,
      .briefingText = {},
  };
}

}  // namespace

QList<PlannedAlert> AlertEngine::planAlerts(Time from, Duration span) const {
  AlertPlanInput input = planInputOf(_data, *_state);
  input.briefingText = [this](Time day) { return _items.briefingText(day); };
  std::vector<PlannedAlert> plan = mp::planAlerts(input, from, span);
  return QList<PlannedAlert>(std::make_move_iterator(plan.begin()), std::make_move_iterator(plan.end()));
}

void AlertEngine::reschedule(bool catchUpMissed) {
  if (!_changes.loaded()) return;
  _alertTimer.stop();
  if (!_pruneTimer.isActive()) _pruneTimer.startPeriodic(kPruneEvery, [this] { pruneFired(); save(); });
  const std::uint64_t run = ++_replans;
  const Time at = now();
  const bool catchUp = catchUpMissed && _data.settings->missedAlerts;
  const Time lookFrom = at - (catchUp ? kCatchUpLookBack : kLookBack);

  // Briefing texts are worked out only for the briefings that fire; alerts are
  // made only for those due now and the next one.
  const AlertPlanInput input = planInputOf(_data, *_state);
  const AlertPlan plan = planAlertTimes(input, lookFrom, kPlanSpan, lookFrom);

  QList<PlannedAlert> due = catchUpMissed ? _staleSnoozed(lookFrom) : QList<PlannedAlert>();
  qsizetype ahead = 0;
  for (; ahead < plan.size() && plan.fireAt(ahead) <= at; ++ahead) {
    PlannedAlert a = plan.alert(ahead);
    if (!_state->fired.contains(a.key)) due.append(std::move(a));
  }

  // One alert per item occurrence: the latest due, in the order the items first came.
  QList<PlannedAlert> chosen;
  QHash<QString, qsizetype> slotOf;
  for (const PlannedAlert& a : due) {
    const QString prefix = alertItemPrefix(a.key);
    const auto slot = slotOf.constFind(prefix);
    if (slot == slotOf.cend()) {
      slotOf.insert(prefix, chosen.size());
      chosen.append(a);
    } else if (a.fireAt > chosen[*slot].fireAt) {
      chosen[*slot] = a;
    }
  }

  for (const PlannedAlert& a : due) _state->fired[a.key] = at.ms();
  for (PlannedAlert& a : chosen) {
    if (const auto day = briefingDayOf(a.key)) a.subtitle = _items.briefingText(*day);
    const bool missed = wholeMinutes(at - a.fireAt) >= kMissedAfterMinutes;
    spawn(_fire(std::move(a), missed), QStringLiteral("alert"));
  }

  if (!due.isEmpty()) {
    _state->snoozed.removeIf([this](const PlannedAlert& s) { return _state->fired.contains(s.key); });
    save();
  }
  // Firing notifies listeners; one of them may have re-planned meanwhile, and its timer stands.
  if (run != _replans) return;

  for (; ahead < plan.size(); ++ahead)
    if (!_state->fired.contains(plan.key(ahead))) {
      _alertTimer.start(std::min(plan.fireAt(ahead) - at, Duration(kLongestWait)), [this] { reschedule(); });
      return;
    }
}

QList<PlannedAlert> AlertEngine::_staleSnoozed(Time lookFrom) {
  // A snoozed copy whose time passed while nothing ran would never come into a
  // plan again: with missed alerts on it fires as missed, otherwise it is dropped.
  QList<PlannedAlert> stale;
  for (const PlannedAlert& s : _state->snoozed)
    if (s.fireAt < lookFrom && !_state->fired.contains(s.key)) stale.append(s);
  std::stable_sort(stale.begin(), stale.end(),
                   [](const PlannedAlert& a, const PlannedAlert& b) { return a.fireAt < b.fireAt; });
  if (_data.settings->missedAlerts) return stale;
  if (!stale.isEmpty()) {
    const std::int64_t at = now().ms();
    for (const PlannedAlert& s : stale) _state->fired[s.key] = at;
    _state->snoozed.removeIf([this](const PlannedAlert& s) { return _state->fired.contains(s.key); });
    save();
  }
  return {};
}

void AlertEngine::pruneFired() {
  const std::int64_t cutoff = (now() - kFiredKeep).ms();
  std::erase_if(_state->fired, [&](const auto& entry) { return entry.second < cutoff; });
  std::erase_if(_state->doneOcc, [&](const QString& occurrence) {
    bool ok = false;
    const qlonglong startMs = occurrence.mid(occurrence.lastIndexOf(QLatin1Char('@')) + 1).toLongLong(&ok);
    return (ok ? startMs : 0) < cutoff;
  });
}

}  // namespace mp
