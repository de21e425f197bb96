#pragma once

#include "core/ports/power.h"
#include "core/ports/power_timer.h"
#include "core/time/scheduler.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace mp {

class AppState;
class Speaker;

// The power timer: one pending action at a moment, announced, warned about 5
// minutes and 1 minute before, kept in the settings `powerAt`/`powerAction`
// across restarts, and at the moment the stores flushed and the action carried
// out through `Power`. Also arms the nightly bedtime timer from the settings
// `powerDaily`, `powerDailyAt` and `powerDailyAction`.
//
// The scheduler's monotonic waits stop while the computer sleeps, so the
// 30-second tick re-arms by the wall clock, and a moment that passed unseen by
// more than a minute is dropped rather than carried out on waking.
class PowerTimerService final : public PowerTimer {
  Q_OBJECT

 public:
  // `speaker` may be null: nothing is spoken. Both outlive the service.
  PowerTimerService(Power& power, Speaker* speaker);

  // Once, after the state's own start: restores a stored timer that is still
  // ahead (clears one that passed), arms the bedtime timer and follows its settings.
  void start(AppState& state);

  std::optional<Time> pendingAt() const override { return _at; }
  PowerAction action() const override { return _action; }
  // Time until the moment, negative once passed; zero when nothing is pending.
  Duration left() const;

  void schedule(PowerAction action, Time moment) override { schedule(action, moment, true); }
  // With `save` false (the restore at start) nothing is stored or logged; the
  // confirmation is spoken either way.
  void schedule(PowerAction action, Time moment, bool save);
  void cancel() override { cancel(false); }
  // With `silent` true nothing is aborted, logged or spoken.
  void cancel(bool silent);
  QCoro::Task<> runNow(PowerAction action) override;

  // Re-arms the bedtime timer from the settings: six minutes before bedtime it
  // schedules the bedtime action unless a timer is pending.
  void armDaily();
  // The bedtime moment the bedtime timer aims at, if it is armed.
  std::optional<Time> dailyTarget() const { return _dailyTarget; }

  static constexpr Duration kTickEvery = seconds(30);
  // The bedtime action is scheduled this long before bedtime.
  static constexpr Duration kDailyLead = seconds(360);
  // A moment missed by more than this (the computer slept through it) is dropped.
  static constexpr Duration kMissedBy = seconds(60);

 private:
  void _arm();
  void _wake();
  void _onTick();
  void _warn(const QString& text);
  void _persist();
  void _stopPending();
  void _drop();
  QCoro::Task<> _run();
  void _armDailyTimer();
  void _dailyFired();
  void _speak(const QString& text, bool asked);
  // The bedtime settings last armed, to re-arm when they change.
  struct DailySettings {
    bool on = false;
    std::int64_t at = 0;
    PowerAction action = PowerAction::shutdown;
    bool operator==(const DailySettings&) const = default;
  };
  DailySettings _dailySettings() const;

  Power& _power;
  Speaker* _speaker;
  AppState* _state = nullptr;
  PowerAction _action = PowerAction::shutdown;
  std::optional<Time> _at;
  Timer _timer;
  // The wall-clock time of the last tick, to see a sleep or a clock change between two.
  Time _lastTick;
  Timer _tick;
  Timer _daily;
  std::optional<Time> _dailyTarget;
  DailySettings _armedDaily;
};

}  // namespace mp
