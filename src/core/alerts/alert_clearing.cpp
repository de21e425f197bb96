/*
 * Takes alerts away when their item is gone or another device has cleared them. Both routes
 * withdraw the toasts, drop the matches from the active list, stop the sound if that emptied it,
 * then save and run the after-answer step without notifying.
 */
#include "core/alerts/alert_engine.h"

#include "core/sound/sound_engine.h"
#include "core/time/clock.h"

namespace mp {

void AlertEngine::clearAlertsFor(const QString& id) {
  const auto about = [&](const ActiveAlertPtr& a) { return a->alert.refId == id; };
  // Toasts go first, while the removed alerts' data is still at hand.
  for (const ActiveAlertPtr& a : _active)
    if (about(a)) _cancelToasts(a->alert);
  const qsizetype removed = _active.removeIf(about);
  _state->snoozed.removeIf([&](const PlannedAlert& p) { return p.refId == id; });
  // Only an alert's own sound stops: a summary chime or a preview plays on.
  if (removed > 0 && _active.isEmpty()) _sound.stop();
  save();
  _afterAck(false);
}

void AlertEngine::clearedElsewhere(const QString& key) {
  // Recorded before any lookup, so a key unknown here is marked too.
  _state->fired[key] = now().ms();
  std::optional<PlannedAlert> planned;
  qsizetype removed = 0;
  for (qsizetype i = 0; i < _active.size();) {
    if (_active[i]->alert.key != key) {
      ++i;
      continue;
    }
    // Copied before the removal, because the toasts and the desktop are told afterwards.
    if (!planned) planned = _active[i]->alert;
    _active.removeAt(i);
    ++removed;
  }
  if (!planned) planned = _plannedFor(key);
  if (planned) {
    _cancelToasts(*planned);
    _gone(*planned, false);
  }
  if (removed > 0 && _active.isEmpty()) _sound.stop();
  save();
  _afterAck(false);
}

}  // namespace mp
