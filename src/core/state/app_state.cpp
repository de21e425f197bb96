#include "core/state/app_state.h"

#include "core/habits/habits.h"
#include "core/shopping/shopping.h"
#include "core/store/store.h"
#include "core/time/clock.h"

namespace mp {

// Tasks are started in statements of their own and then awaited: GCC 12
// mishandles temporaries inside a co_await expression.

QCoro::Task<std::shared_ptr<AppState>> AppState::load() {
  auto opening = Store::open();
  std::shared_ptr<Store> opened = co_await std::move(opening);
  auto loading = loadFrom(std::move(opened));
  co_return co_await std::move(loading);
}

QCoro::Task<std::shared_ptr<AppState>> AppState::loadFrom(std::shared_ptr<Store> store) {
  auto state = std::make_shared<AppState>(std::move(store));
  auto loading = state->_load();
  co_await std::move(loading);
  co_return state;
}

AppState::AppState(std::shared_ptr<Store> store_)
    : store(std::move(store_)),
      habits(std::make_shared<Habits>(store)),
      shopping(std::make_shared<Shopping>(store, [this] { emit changed(Collection::shopping); })) {
  habits->setEnabled([this] { return settings->learnHabits; });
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
  for (const CalendarSourcePtr& source : QList(sources)) _armSync(source);
  if (!tickTimer.isActive()) tickTimer.startPeriodic(kTickEvery, [this] { _tick(); });
  if (settings->shopAutoClear) shopping->clearOld();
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
  auto flushing = store->flush();
  co_await std::move(flushing);
}

QString AppState::dataFolder() const { return store->dir(); }

void AppState::_changed(Collections saved, bool replan) {
  _save(saved);
  emit changed(saved);
  if (replan) reschedule();
}

}  // namespace mp
