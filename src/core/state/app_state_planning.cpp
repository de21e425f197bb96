#include "core/state/app_state.h"

#include "core/alerts/alert_key.h"
#include "core/alerts/alert_planner.h"
#include "core/async/spawn.h"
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

AlertPlanInput planInputOf(const AppState& state, bool withBriefingText) {
  AlertPlanInput input{
      .reminders = state.reminders(),
      .lists = state.lists(),
      .sources = state.sources(),
      .events = state.events(),
      .doneOcc = state.doneOcc,
      .snoozed = state.snoozed,
      .settings = state.settings(),
      .briefingText = {},
  };
  if (withBriefingText) input.briefingText = [&state](Time day) { return state.briefingText(day); };
  return input;
}

}  // namespace

AlertProfile AppState::profile(const QString& id) const {
  const auto withId = [this](const QString& wanted) -> const AlertProfile* {
    for (const AlertProfilePtr& p : _data.profiles)
      if (p->id == wanted) return p.get();
    return nullptr;
  };
  if (const AlertProfile* p = withId(id)) return *p;
  if (const AlertProfile* p = withId(_data.settings->defaultProfileId)) return *p;
  if (!_data.profiles.isEmpty()) return *_data.profiles.first();
  // Loading always adds the built-in profiles; before that, the standard one stands in.
  return AlertProfile::defaults()[2];
}

QList<PlannedAlert> AppState::planAlerts(Time from, Duration span) const {
  std::vector<PlannedAlert> plan = mp::planAlerts(planInputOf(*this, true), from, span);
  return QList<PlannedAlert>(std::make_move_iterator(plan.begin()), std::make_move_iterator(plan.end()));
}

void AppState::reschedule(bool catchUpMissed) {
  if (!loaded) return;
  alertTimer.stop();
  if (!pruneTimer.isActive()) pruneTimer.startPeriodic(kPruneEvery, [this] { _pruneFired(); _saveAlertState(); });
  const std::uint64_t run = ++_replans;
  const Time at = now();
  const bool catchUp = catchUpMissed && _data.settings->missedAlerts;
  const Time lookFrom = at - (catchUp ? kCatchUpLookBack : kLookBack);

  // Briefing texts are worked out only for the briefings that fire.
  const std::vector<PlannedAlert> plan = mp::planAlerts(planInputOf(*this, false), lookFrom, kPlanSpan, lookFrom);

  QList<PlannedAlert> due = catchUpMissed ? _staleSnoozed(lookFrom) : QList<PlannedAlert>();
  for (const PlannedAlert& a : plan) {
    if (a.fireAt > at) break;
    if (!fired.contains(a.key)) due.append(a);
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

  for (const PlannedAlert& a : due) fired[a.key] = at.ms();
  for (PlannedAlert& a : chosen) {
    if (const auto day = briefingDayOf(a.key)) a.subtitle = briefingText(*day);
    const bool missed = wholeMinutes(at - a.fireAt) >= kMissedAfterMinutes;
    spawn(_fire(std::move(a), missed), QStringLiteral("alert"));
  }

  if (!due.isEmpty()) {
    snoozed.removeIf([this](const PlannedAlert& s) { return fired.contains(s.key); });
    _saveAlertState();
  }
  // Firing notifies listeners; one of them may have re-planned meanwhile, and its timer stands.
  if (run != _replans) return;

  const auto next = std::find_if(plan.cbegin(), plan.cend(),
                                 [&](const PlannedAlert& a) { return a.fireAt > at && !fired.contains(a.key); });
  if (next == plan.cend()) return;
  alertTimer.start(std::min(next->fireAt - at, Duration(kLongestWait)), [this] { reschedule(); });
}

QList<PlannedAlert> AppState::_staleSnoozed(Time lookFrom) {
  // A snoozed copy whose time passed while nothing ran would never come into a
  // plan again: with missed alerts on it fires as missed, otherwise it is dropped.
  QList<PlannedAlert> stale;
  for (const PlannedAlert& s : snoozed)
    if (s.fireAt < lookFrom && !fired.contains(s.key)) stale.append(s);
  std::stable_sort(stale.begin(), stale.end(),
                   [](const PlannedAlert& a, const PlannedAlert& b) { return a.fireAt < b.fireAt; });
  if (_data.settings->missedAlerts) return stale;
  if (!stale.isEmpty()) {
    const std::int64_t at = now().ms();
    for (const PlannedAlert& s : stale) fired[s.key] = at;
    snoozed.removeIf([this](const PlannedAlert& s) { return fired.contains(s.key); });
    _saveAlertState();
  }
  return {};
}

void AppState::_pruneFired() {
  const std::int64_t cutoff = (now() - kFiredKeep).ms();
  std::erase_if(fired, [&](const auto& entry) { return entry.second < cutoff; });
  std::erase_if(doneOcc, [&](const QString& occurrence) {
    bool ok = false;
    const qlonglong startMs = occurrence.mid(occurrence.lastIndexOf(QLatin1Char('@')) + 1).toLongLong(&ok);
    return (ok ? startMs : 0) < cutoff;
  });
}

}  // namespace mp
