#include "core/power/power_timer_service.h"

#include "core/async/spawn.h"
#include "core/ports/speaker.h"
#include "core/power/power_action_texts.h"
#include "core/power/power_time_texts.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "core/time/clock.h"

#include <QTime>

#include <algorithm>

#include <exception>

namespace mp {

namespace {

constexpr Duration kFiveMinuteStep = seconds(300);
constexpr Duration kOneMinuteStep = seconds(60);
// Past these, a wake of the staircase still has time for that warning.
constexpr Duration kFiveMinuteBarrier = seconds(305);
constexpr Duration kOneMinuteBarrier = seconds(65);
constexpr Duration kFiveMinuteWarning = seconds(70);
constexpr Duration kOneMinuteWarning = seconds(5);
// Ticks further apart than a tick by the wall clock (give or take this) mean a sleep or a clock change.
constexpr Duration kClockSlack = seconds(2);

const QString kPowerSource = QStringLiteral("power");

// The abort is started and forgotten: with nothing counting down it has nothing to do.
QCoro::Task<> cancelShutdownQuietly(Power* power) {
  try {
    auto cancelling = power->cancelShutdown();
    co_await std::move(cancelling);
  } catch (...) {
  }
}

}  // namespace

PowerTimerService::PowerTimerService(Power& power, Speaker* speaker) : _power(power), _speaker(speaker) {}

void PowerTimerService::start(AppState& state) {
  _state = &state;
  const Settings& settings = state.settings();
  if (settings.powerAt > 0) {
    const Time stored = Time::fromMs(std::min(settings.powerAt, Time::kMaxMs));
    if (stored > now())
      schedule(settings.powerAction, stored, false);
    else
      _persist();
  }
  armDaily();
  connect(&state, &AppState::changed, this, [this](Collections changed) {
    if (changed.testFlag(Collection::settings) && _dailySettings() != _armedDaily) armDaily();
  });
  // Each minute the bedtime wait is measured again on the wall clock.
  connect(&state, &AppState::minuteTicked, this, [this] { _armDailyTimer(); });
}

Duration PowerTimerService::left() const { return _at ? *_at - now() : Duration(0); }

void PowerTimerService::schedule(PowerAction action, Time moment, bool save) {
  _stopPending();
  _action = action;
  _at = moment;
  if (save) _persist();
  _arm();
  if (_at) {
    _lastTick = now();
    _tick.startPeriodic(kTickEvery, [this] { _onTick(); });
  }
  emit changed();
  const QString verb = powerActionVerb(action);
  const QString inWords = powerLeftInWords(left());
  if (save) _state->log(kPowerSource, QStringLiteral("Power timer: ") + verb + QLatin1Char(' ') + inWords);
  _speak(QStringLiteral("Okay. Your PC will ") + verb + QLatin1Char(' ') + inWords + QLatin1Char('.'), true);
}

void PowerTimerService::cancel(bool silent) {
  const bool wasPending = _at.has_value();
  _stopPending();
  _persist();
  if (wasPending && !silent) {
    spawn(cancelShutdownQuietly(&_power), QStringLiteral("power timer: cancelling"));
    _state->log(kPowerSource, QStringLiteral("Power timer cancelled"));
    _speak(QStringLiteral("Power timer cancelled."), true);
  }
  emit changed();
}

QCoro::Task<> PowerTimerService::runNow(PowerAction action) {
  auto running = _power.run(action);
  co_await std::move(running);
}

void PowerTimerService::_stopPending() {
  _timer.stop();
  _tick.stop();
  _at.reset();
}

void PowerTimerService::_arm() {
  _timer.stop();
  const Duration remaining = left();
  if (remaining <= Duration(0)) {
    spawn(_run(), QStringLiteral("power timer"));
    return;
  }
  Duration wait = remaining;
  if (remaining > kFiveMinuteBarrier)
    wait = remaining - kFiveMinuteStep;
  else if (remaining > kOneMinuteBarrier)
    wait = remaining - kOneMinuteStep;
  _timer.start(wait, [this] { _wake(); });
}

void PowerTimerService::_wake() {
  const Duration remaining = left();
  if (remaining < -kMissedBy) return _drop();
  const QString verb = powerActionVerb(_action);
  if (remaining > kFiveMinuteWarning)
    _warn(QStringLiteral("Heads up: your PC will ") + verb +
          QStringLiteral(" in 5 minutes. Save your work, or cancel it in Mirel Pindle."));
  else if (remaining > kOneMinuteWarning)
    _warn(QStringLiteral("Your PC will ") + verb + QStringLiteral(" in 1 minute."));
  _arm();
}

void PowerTimerService::_onTick() {
  if (!_at) return;
  // Between two ticks the wall clock moved more or less than a tick: the computer
  // slept (the staircase's wait did not count it) or the clock was set. Measure afresh.
  const Duration sinceLast = now() - _lastTick;
  _lastTick = now();
  if (sinceLast > kTickEvery + kClockSlack || sinceLast < kTickEvery - kClockSlack) {
    if (left() < -kMissedBy) return _drop();
    _arm();
    if (!_at) return;
  }
  emit changed();
}

void PowerTimerService::_warn(const QString& text) {
  _speak(text, false);
  emit changed();
}

void PowerTimerService::_drop() {
  _stopPending();
  _persist();
  emit changed();
  _state->log(kPowerSource, QStringLiteral("Power timer dropped: the PC was asleep"));
}

void PowerTimerService::_persist() {
  const std::int64_t at = _at ? _at->ms() : 0;
  const PowerAction action = _action;
  _state->updateSettings([at, action](Settings& s) {
    s.powerAt = at;
    s.powerAction = action;
  });
}

QCoro::Task<> PowerTimerService::_run() {
  QPointer<PowerTimerService> self(this);
  const PowerAction action = _action;
  _stopPending();
  _persist();
  emit changed();
  const QString verb = powerActionVerb(action);
  _state->log(kPowerSource, QStringLiteral("PC ") + verb);
  AppState* state = _state;
  // As quitting does: every store, so nothing the user did is lost to the shut-down.
  try {
    auto flushing = flushAllStores();
    co_await std::move(flushing);
  } catch (const std::exception&) {
  }
  if (!self) co_return;
  try {
    auto running = _power.run(action);
    co_await std::move(running);
  } catch (const std::exception& refusal) {
    // Otherwise the history would say the action happened.
    state->log(kPowerSource, QStringLiteral("Power timer: couldn't ") + verb + QStringLiteral(" (") +
                                 QString::fromUtf8(refusal.what()) + QLatin1Char(')'));
  }
}

void PowerTimerService::_speak(const QString& text, bool asked) {
  if (_speaker) spawn(_speaker->speak(text, kPowerSource, asked), QStringLiteral("power timer: speaking"));
}

PowerTimerService::DailySettings PowerTimerService::_dailySettings() const {
  const Settings& s = _state->settings();
  return {.on = s.powerDaily, .at = s.powerDailyAt, .action = s.powerDailyAction};
}

void PowerTimerService::armDaily() {
  _daily.stop();
  _dailyTarget.reset();
  _armedDaily = _dailySettings();
  if (!_armedDaily.on) return;
  const std::int64_t minutes = std::clamp<std::int64_t>(_armedDaily.at, 0, 24 * 60 - 1);
  const QTime bedtime(static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
  // The clock time itself, so a clock change that day moves nothing.
  _dailyTarget = nextClockTime(now() + kDailyLead, bedtime);
  _armDailyTimer();
}

void PowerTimerService::_armDailyTimer() {
  if (!_dailyTarget) return;
  _daily.start(*_dailyTarget - kDailyLead - now(), [this] { _dailyFired(); });
}

void PowerTimerService::_dailyFired() {
  const std::optional<Time> target = _dailyTarget;
  // A bedtime slept through is not caught up on waking; a pending timer keeps its own.
  if (target && !_at && *target > now()) schedule(_state->settings().powerDailyAction, *target, true);
  armDaily();
}

}  // namespace mp
