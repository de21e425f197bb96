#include "support/alert_fixture.h"
#include "support/app_state_internals.h"

#include "core/async/delay.h"
#include "core/sound/sound_engine.h"

#include <QFileInfo>

#include <stdexcept>

namespace mp::test {

namespace {
// An alert state that is not empty keeps the first start from adding its welcome items.
Json seenBefore() { return Json{{"fired", Json::object()}, {"snoozed", Json::array()}, {"doneOcc", Json::array()}}; }
}  // namespace

AlertFixture::AlertFixture(Time start)
    : f(start), state((f.putDocument(QStringLiteral("alertstate"), seenBefore()), f.load())) {
  f.desktop.alertPresenter.onPresent = [this](ActiveAlertPtr alert) -> QCoro::Task<> {
    presented.push_back({f.time.now(), alert});
    if (presentTakes > Duration(0)) co_await delay(presentTakes);
    if (presentFails) throw std::runtime_error("no window");
  };
  f.desktop.speaker.onSpeak = [this](QString text, QString source, bool) -> QCoro::Task<> {
    spoken.push_back({f.time.now(), std::move(text), std::move(source)});
    co_return;
  };
  f.desktop.fullScreen.onTest = [this]() -> QCoro::Task<bool> {
    if (!gaming) co_return false;
    co_return gaming();
  };
  withSettings([](Settings& s) { s.gameDetect = false; });
}

AlertFixture::~AlertFixture() {
  // The engine's stop timer must not outlive this test's virtual time.
  state.sound().stop();
}

ReminderPtr AlertFixture::addReminder(const QString& id, Time due, QList<int> offsets, Reminder base) {
  base.id = id;
  base.title = base.title.isEmpty() ? id : base.title;
  base.due = due;
  base.offsets = std::move(offsets);
  auto r = std::make_shared<Reminder>(std::move(base));
  // Not planned here: each test plans when it means to.
  seed(state, Collection::reminders, [&](StateData& data) { data.reminders.append(r); }, quietly);
  return r;
}

void AlertFixture::withSettings(const std::function<void(Settings&)>& change) {
  seed(state, Collection::settings, [&](StateData& data) { change(*data.settings); }, quietly);
}

QStringList AlertFixture::activeKeys() const {
  QStringList keys;
  for (const ActiveAlertPtr& a : state.active()) keys.append(a->alert.key);
  return keys;
}

QStringList AlertFixture::historyLines() const {
  QStringList lines;
  for (auto it = state.history().crbegin(); it != state.history().crend(); ++it)
    lines.append((*it)->kind + QStringLiteral(": ") + (*it)->title);
  return lines;
}

std::vector<AlertFixture::Rung> AlertFixture::rings() {
  std::vector<Rung> out;
  double volume = 0;
  for (const auto& call : f.desktop.audio.fake(SoundEngine::kPlayerId).calls()) {
    if (call.op == FakeAudioPlayer::Op::Volume) volume = call.volume;
    if (call.op == FakeAudioPlayer::Op::Play)
      out.push_back({call.at, QFileInfo(call.path).fileName().section(QLatin1Char('.'), 0, 0), volume});
  }
  return out;
}

std::optional<Duration> AlertFixture::alertTimerIn() {
  if (!internals(state).alertTimer().isActive()) return std::nullopt;
  // The alert timer is the earliest pending one once the saves are written, as
  // long as no sound or nag is running.
  f.flush();
  Time at;
  if (!f.time.nextDue(&at)) return std::nullopt;
  return at - f.time.now();
}

}  // namespace mp::test
