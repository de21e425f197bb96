/*
 * Builds the application's services around one shared data set and store, and controls when they
 * run. Use load() or loadFrom() to get a state whose data has been read, then start() to arm the
 * timers; dispose() stops them again. Changes pass through _changed(), which saves, announces and,
 * if asked, plans the alerts anew. A periodic tick watches for clock jumps and reports to
 * listeners.
 */
#include "core/state/app_state.h"

#include "core/alerts/alert_engine.h"
#include "core/alerts/alerted_items.h"
#include "core/calendar/calendar_subscriptions.h"
#include "core/habits/habits.h"
#include "core/net/http_client.h"
#include "core/reminders/reminder_service.h"
#include "core/shopping/shopping.h"
#include "core/sound/sound_engine.h"
#include "core/store/store.h"

#include <utility>
#include "core/sync/backup.h"
#include "core/sync/sync_bridge.h"
#include "core/time/clock.h"

namespace mp {

// What the alert engine asks of the reminders, answered by the state's operations.
class AppState::AlertRoutes final : public AlertedItems {
 public:
  explicit AlertRoutes(AppState& state) : _state(state) {}

  void completeItem(ReminderPtr reminder) override {
    // Medication is completed as a dose taken, other kinds as an ordinary reminder.
    if (reminder->kind == ItemKind::medication) {
      _state.takeDose(std::move(reminder));
    } else {
      _state.completeReminder(std::move(reminder));
    }
  }
  void saveItem(ReminderPtr reminder) override { _state.upsertReminder(std::move(reminder), false); }
  QString briefingText(Time day) const override { return _state.briefingText(day); }

 private:
  AppState& _state;
};

QCoro::Task<std::shared_ptr<AppState>> AppState::load(DesktopPorts ports, HttpClient* http) {
  std::shared_ptr<Store> opened = co_await Store::open();
  co_return co_await loadFrom(std::move(opened), ports, http);
}

QCoro::Task<std::shared_ptr<AppState>> AppState::loadFrom(std::shared_ptr<Store> store, DesktopPorts ports, HttpClient* http) {
  auto state = std::make_shared<AppState>(std::move(store), ports, http);
  // A constructor cannot await, so reading the data is a separate step, finished before anyone
  // receives the state.
  co_await state->_load();
  co_return state;
}

// Several services take references to others: alerts to sound and routes, reminders and sync to
// alerts, backup to calendars. Members are initialised in the order the class declares them, not
// in the order of this list, so that declaration order has to put the referenced ones first. An
// HTTP client is created only when the caller gives none.
AppState::AppState(std::shared_ptr<Store> store_, DesktopPorts ports_, HttpClient* http)
    : store(std::move(store_)),
      ports(ports_),
      habits(std::make_shared<Habits>(store)),
      shopping(std::make_shared<Shopping>(store, [this] { _announce(Collection::shopping); })),
      _sound(std::make_unique<SoundEngine>(ports.audio, ToneCache::defaultFolder())),
      _ownHttp(http ? nullptr : std::make_unique<HttpClient>()),
      _alertRoutes(std::make_unique<AlertRoutes>(*this)),
      _alerts(std::make_unique<AlertEngine>(_data, _queue(), *_alertRoutes, *store, *_sound, *habits, ports)),
      _reminders(std::make_unique<ReminderService>(_data, _queue(), *_alerts)),
      _calendars(std::make_unique<CalendarSubscriptions>(_data, _queue(), http ? *http : *_ownHttp)),
      _narration(std::make_unique<NarrationService>(_data, _queue(), _alerts->state().doneOcc, *_sound, *habits, ports)),
      _sync(std::make_unique<SyncBridge>(_data, _queue(), *_alerts, *_calendars, *shopping)),
      _backup(std::make_unique<Backup>(_data, _queue(), *_calendars, *shopping, _unreadable)) {
  // Reads the setting each time it is called, so a changed setting needs no new registration.
  habits->setEnabled([this] { return _data.settings->learnHabits; });
}

// Stops the services while all members still exist.
AppState::~AppState() { dispose(); }

void AppState::dispose() {
  _alerts->stop();
  _tickTimer.stop();
  _narration->stop();
  _calendars->stop();
}

void AppState::start() {
  // Loops over a copy, so a change to the source list while arming cannot invalidate the
  // iteration.
  for (const CalendarSourcePtr& source : QList(_data.sources)) _calendars->arm(source);
  // The check keeps a repeated start() from restarting a running tick.
  if (!_tickTimer.isActive()) _tickTimer.startPeriodic(kTickEvery, [this] { _tick(); });
  if (_data.settings->shopAutoClear) shopping->clearOld();
  reschedule(true);
  _narration->arm();
}

bool AppState::_clockJumped(std::int64_t lastMinute, std::int64_t minute) {
  // Zero means no tick has happened yet, so the first one never counts as a jump.
  if (lastMinute == 0) return false;
  const std::int64_t gap = minute - lastMinute;
  // Both directions count: forward, as after the computer slept, and backward, as when the clock
  // is set back.
  return gap > kClockJumpMinutes || gap < -kClockJumpMinutes;
}

void AppState::_tick() {
  const std::int64_t minute = now().ms() / 60000;
  if (_clockJumped(_lastTickMinute, minute)) {
    // Plans made for the old time no longer fit after a jump.
    reschedule(true);
    _narration->arm();
  }
  _lastTickMinute = minute;
  emit minuteTicked();
}

QCoro::Task<> AppState::flush() {
  co_await store->flush();
}

QString AppState::dataFolder() const { return store->dir(); }

// The save is requested before listeners hear of the change, and planning comes last.
void AppState::_changed(Collections saved, bool replan) {
  _save(saved);
  _announce(saved);
  if (replan) reschedule();
}

void AppState::notify(Collections what) { _announce(what); }

void AppState::_announce(Collections what) {
  // Reads and clears the flag in one step, so pending history joins the next announcement once,
  // and a listener that triggers another announcement does not repeat it.
  if (std::exchange(_historyUnannounced, false)) what |= Collection::history;
  emit changed(what);
}

}  // namespace mp
