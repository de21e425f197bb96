/*
 * Raises one alert from start to end. Info and test alerts are built here as planned alerts and
 * take the same path as any other: the profile is looked up and softened for this computer, the
 * alert replaces an active one of its item, and then it is logged, armed for nagging, rung,
 * presented and spoken. Firing is a coroutine that can pause at the full-screen check and at the
 * presentation, so the active list may change in between.
 */
#include "core/alerts/alert_engine.h"

#include "core/alerts/alert_here.h"
#include "core/alerts/alert_key.h"
#include "core/alerts/alert_ring.h"
#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/collections/change_queue.h"
#include "core/format/intensity_text.h"
#include "core/format/spoken_time.h"
#include "core/logging/log_categories.h"
#include "core/ports/alert_presenter.h"
#include "core/ports/full_screen_test.h"
#include "core/ports/speaker.h"
#include "core/sound/sound_engine.h"
#include "core/time/clock.h"

#include <QStringBuilder>

#include <algorithm>
#include <exception>

namespace mp {

namespace {

// The spoken line follows the presented alert after this pause.
constexpr Duration kSpeakAfter = milliseconds(1500);

}  // namespace

Duration AlertEngine::_nagInterval(const AlertProfile& profile) {
  // With an interval of 0 the next nag would be due at once, over and over.
  return minutes(std::max(profile.nagEveryMinutes, 1));
}

// The alert comes by value because the coroutine outlives the caller's expression; a reference
// could dangle after the first pause.
QCoro::Task<> AlertEngine::_fire(PlannedAlert alert, bool missed) {
  const AlertProfile set = profile(alert.profileId);
  const Time at = now();
  const std::optional<AlertProfile> here = alertHere(set, *_data.settings, at, alert.urgent);
  // Quiet means that this computer holds the alert back: alerts are off, a profile that is not
  // silent was softened to silent, or quiet hours apply. A profile that is silent by itself does
  // not count as softened.
  const bool quiet = !here || (here->intensity == AlertIntensity::silent && set.intensity != AlertIntensity::silent) ||
                     (_data.settings->inQuietHours(at) && !breaksThrough(*_data.settings, alert.urgent, set.intensity));

  bool inGame = false;
  if (_data.settings->gameDetect && _ports.fullScreen) {
    try {
      inGame = co_await _ports.fullScreen->fullScreenInFront();
    } catch (const std::exception&) {
      inGame = false;
    }
  }

  // Done after the pause above, so no other code runs between the removal and the prepend.
  // "r:5:1000:10" gives way to "r:5:1000:0", as both have the prefix "r:5:1000".
  _active.removeIf([&](const ActiveAlertPtr& a) { return sameAlertItem(a->alert.key, alert.key); });
  auto raised = std::make_shared<ActiveAlert>(ActiveAlert{
      .alert = std::move(alert),
      .profile = here.value_or(set),
      .missed = missed,
      .inGame = inGame,
      .quiet = quiet,
  });
  _active.prepend(raised);
  const PlannedAlert& a = raised->alert;

  if (!a.key.startsWith(u"t:") && !a.key.startsWith(u"i:"))
    _changes.log(missed ? QStringLiteral("missed") : QStringLiteral("alert"), a.title, {.detail = a.subtitle, .ref = a.refId});
  // Must follow the prepend, since arming scans the active list. Missed alerts do not nag.
  if (raised->profile.persistent && !missed) {
    raised->nextNag = at + _nagInterval(raised->profile);
    _armNag();
  }
  _changes.notify(Collection::alertState);
  _ring(*raised);
  // A failing presentation ends the firing here: the alert stays listed, logged and rung, but unspoken.
  if (_ports.alertPresenter) co_await _ports.alertPresenter->present(raised);
  _speakAlert(*raised);
}

void AlertEngine::_ring(const ActiveAlert& alert) {
  const std::optional<AlertRing> ring = alertRing(alert, *_data.settings);
  if (!ring) return;
  try {
    _sound.play(ring->sound, ring->seconds, ring->volume, ring->escalate);
  } catch (const std::exception& e) {
    // A tone that cannot be prepared must not stop the alert from showing.
    qCWarning(lcAlerts, "alert sound: %s", e.what());
  }
}

// Speaks only for intensities up to standard, which relies on the order in which the enum declares
// them.
void AlertEngine::_speakAlert(const ActiveAlert& alert) {
  if (!_data.settings->narrationSpeakAlerts || !_ports.speaker || alert.quiet) return;
  if (alert.profile.intensity > AlertIntensity::standard) return;
  if (alert.inGame && _data.settings->narrationSkipInGame) return;
  const PlannedAlert& a = alert.alert;
  const QString lead = a.kind == AlertKind::event ? QStringLiteral("Coming up") : QStringLiteral("Reminder");
  QString suffix;
  // The time is counted from now rather than taken from the offset, so an alert raised late still
  // tells the time that is left. Offset 0 gives "Reminder: Tea, due now."
  if (a.due) suffix = a.offsetMinutes != 0 ? QStringLiteral(", ") + sayIn(*a.due - now()) : QStringLiteral(", due now");
  const QString line = lead % u": " % a.title % suffix % u'.';
  // The lambda captures nothing: it is destroyed before the coroutine resumes, while parameters
  // are kept in the coroutine's own frame. The speaker must outlive the pause.
  spawn(
      [](Speaker* speaker, QString text) -> QCoro::Task<> {
        co_await delay(kSpeakAfter);
        co_await speaker->speak(text, QStringLiteral("alert"), false);
      }(_ports.speaker, line),
      QStringLiteral("alert speech"));
}

void AlertEngine::fireInfo(const QString& id, const QString& title, const QString& text) {
  // The same id gives the same key, so a second call replaces an info alert that is still active.
  // Without a due time no ", due now" is spoken.
  spawn(_fire(PlannedAlert{
            .key = infoAlertKey(id),
            .fireAt = now(),
            .kind = AlertKind::briefing,
            .refId = id,
            .title = title,
            .subtitle = text,
            .due = std::nullopt,
            .profileId = QStringLiteral("p_gentle"),
            .offsetMinutes = 0,
            .urgent = false,
            .color = std::nullopt,
        }),
        QStringLiteral("info alert"));
}

void AlertEngine::testAlert(const AlertProfile& tested) {
  const Time at = now();
  // Firing looks the profile up again by its id; only the title and the subtitle come from the
  // object passed in.
  spawn(_fire(PlannedAlert{
            .key = testAlertKey(at),
            .fireAt = at,
            .kind = AlertKind::reminder,
            .refId = QStringLiteral("test"),
            .title = QStringLiteral("Test: ") + tested.name,
            .subtitle = intensityDescription(tested.intensity),
            .due = at,
            .profileId = tested.id,
            .offsetMinutes = 0,
            .urgent = false,
            .color = std::nullopt,
        }),
        QStringLiteral("test alert"));
}

}  // namespace mp
