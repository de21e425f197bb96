#include "core/state/app_state.h"

#include "core/habits/habits.h"
#include "core/shopping/shopping.h"
#include "core/sound/sound_engine.h"
#include "core/store/store.h"
#include "core/time/clock.h"

namespace mp {

QCoro::Task<std::shared_ptr<AppState>> AppState::load(DesktopPorts ports) {
  std::shared_ptr<Store> opened = co_await Store::open();
  co_return co_await loadFrom(std::move(opened), ports);
}

QCoro::Task<std::shared_ptr<AppState>> AppState::loadFrom(std::shared_ptr<Store> store, DesktopPorts ports) {
  auto state = std::make_shared<AppState>(std::move(store), ports);
  co_await state->_load();
  co_return state;
}

AppState::AppState(std::shared_ptr<Store> store_, DesktopPorts ports_)
    : store(std::move(store_)),
      ports(ports_),
      habits(std::make_shared<Habits>(store)),
      shopping(std::make_shared<Shopping>(store, [this] { emit changed(Collection::shopping); })),
      _sound(std::make_unique<SoundEngine>(ports.audio, ToneCache::defaultFolder())) {
  habits->setEnabled([this] { return _data.settings->learnHabits; });
}

AppState::~AppState() { dispose(); }

void AppState::dispose() {
  alertTimer.stop();
  tickTimer.stop();
  nagTimer.stop();
  narrationTimer.stop();
  for (auto& [id, timer] : sourceTimers) timer->stop();
  for (auto& [id, timer] : _firstFetchTimers) timer->stop();
}

void AppState::start() {
  for (const CalendarSourcePtr& source : QList(_data.sources)) _armSync(source);
  if (!tickTimer.isActive()) tickTimer.startPeriodic(kTickEvery, [this] { _tick(); });
  if (_data.settings->shopAutoClear) shopping->clearOld();
  reschedule(true);
  _armNarration();
}

bool AppState::_clockJumped(std::int64_t lastMinute, std::int64_t minute) {
  if (lastMinute == 0) return false;
  const std::int64_t gap = minute - lastMinute;
  return gap > kClockJumpMinutes || gap < -kClockJumpMinutes;
}

void AppState::_tick() {
  const std::int64_t minute = now().ms() / 60000;
  if (_clockJumped(lastTickMinute, minute)) {
    reschedule(true);
    _armNarration();
  }
  lastTickMinute = minute;
  emit minuteTicked();
}

QCoro::Task<> AppState::flush() {
  co_await store->flush();
}

QString AppState::dataFolder() const { return store->dir(); }

void AppState::_changed(Collections saved, bool replan) {
  _save(saved);
  emit changed(saved);
  if (replan) reschedule();
}

}  // namespace mp
