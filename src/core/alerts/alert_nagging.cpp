/*
 * Repeats persistent alerts until they are answered or their nag count runs out. One timer serves
 * all active alerts: it is armed for the earliest nag, and each round handles what is due, sets
 * the next times and arms it again.
 */
#include "core/alerts/alert_engine.h"

#include "core/alerts/alert_here.h"
#include "core/async/spawn.h"
#include "core/collections/change_queue.h"
#include "core/ports/alert_presenter.h"
#include "core/ports/full_screen_test.h"
#include "core/time/clock.h"

#include <exception>

namespace mp {

void AlertEngine::_armNag() {
  _nagTimer.stop();
  std::optional<Time> earliest;
  for (const ActiveAlertPtr& a : _active)
    if (a->nextNag && (!earliest || *a->nextNag < *earliest)) earliest = a->nextNag;
  if (!earliest) return;
  // A nag that is already overdue gives a negative wait, which is raised to zero.
  _nagTimer.start(std::max(*earliest - now(), Duration(0)), [this] { spawn(_nag(), QStringLiteral("nag")); });
}

QCoro::Task<> AlertEngine::_nag() {
  const Time at = now();
  // A copy of the list, because answers can change the active one while a presentation is awaited.
  // It also keeps the alerts alive.
  QList<ActiveAlertPtr> due;
  for (const ActiveAlertPtr& a : _active)
    if (a->nextNag && *a->nextNag <= at) due.append(a);

  for (const ActiveAlertPtr& a : due) {
    // Answered while an earlier one of this round was being presented.
    if (!_active.contains(a)) continue;
    ++a->nags;
    const AlertProfile& p = a->profile;
    // With a maximum of 3, the first and second nag set another and the third is the last; below 1
    // there is no limit.
    if (p.maxNags < 1 || a->nags < p.maxNags) a->nextNag = at + _nagInterval(p);
    else a->nextNag.reset();
    if (_data.settings->gameDetect && _ports.fullScreen) {
      try {
        a->inGame = co_await _ports.fullScreen->fullScreenInFront();
      } catch (const std::exception&) {
        // The last known answer stands.
      }
    }
    // Worked out anew, as quiet hours may have begun or ended since the last ring.
    a->quiet = _data.settings->inQuietHours(at) && !breaksThrough(*_data.settings, a->alert.urgent, p.intensity);
    _ring(*a);
    // A failing presentation ends this round before the timer is re-armed.
    if (_ports.alertPresenter) co_await _ports.alertPresenter->present(a);
  }
  _changes.notify(Collection::alertState);
  _armNag();
}

}  // namespace mp
