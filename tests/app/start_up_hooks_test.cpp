// What start-up installs around the services: the read-out gate, the phone
// settings of older versions, the voice-ready announcement, the present chain.
#include "app/phone_settings_migration.h"
#include "app/present_chain.h"
#include "app/read_out_gate.h"
#include "app/voice_ready_notice.h"
#include "core/async/delay.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_desktop.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mp::test {
namespace {

// Each row sets the three settings and the game test's answer at 23:00, inside the quiet hours.
// Quiet hours block by themselves, as row two shows with no game running. A running game blocks
// only when both skipInGame and detect are on: row three is refused, while rows four and five each
// turn one off and are allowed.
TEST(ReadOutGate, QuietHoursAndGamesTable) {
  FakeTime time(dayAt(0, 23));
  FakeFullScreenTest game;
  struct Case {
    bool quiet;
    bool skipInGame;
    bool detect;
    std::optional<bool> gaming;  // none: the test fails
    bool allowed;
  } cases[] = {
      {false, true, true, false, true},   {true, true, true, false, false},  {false, true, true, true, false},
      {false, false, true, true, true},   {false, true, false, true, true},  {false, true, true, std::nullopt, true},
  };
  for (const Case& c : cases) {
    Settings s;
    s.quietHoursEnabled = c.quiet;  // 22:00–07:00 by default; now is 23:00
    s.narrationSkipInGame = c.skipInGame;
    s.gameDetect = c.detect;
    // The co_return makes this lambda a coroutine, so the throw is kept in the task and surfaces
    // when it is awaited. The last row expects a failed game test to allow the read-out.
    game.onTest = [gaming = c.gaming]() -> QCoro::Task<bool> {
      if (!gaming) throw std::runtime_error("no display");
      co_return *gaming;
    };
    EXPECT_EQ(await(readOutAllowed(s, &game)), c.allowed) << c.quiet << c.skipInGame << c.detect;
  }
}

// A store at version 0 gets the phone link and the popup turned on, and LAN too if it was on
// already or a phone is paired: one paired gives true, none gives false. Version 1 gains only the
// popup, even with three paired. Version 2 keeps its values.
TEST(PhoneSettingsMigration, OlderStoresComeBackWithThePhoneLinkOn) {
  struct Case {
    std::int64_t v;
    bool lan;
    int paired;
    bool lanAfter;
    bool popupAfter;
  } cases[] = {
      {0, false, 1, true, true},
      {0, false, 0, false, true},
      {0, true, 0, true, true},
      {1, false, 3, false, true},
      {2, false, 3, false, false},
  };
  for (const Case& c : cases) {
    StateFixture f;
    AppState& state = loadUnseeded(f);
    state.updateSettings([&](Settings& s) {
      s.phoneV = c.v;
      s.phoneLan = c.lan;
      // Starting from false shows that any true found afterwards was written by the migration.
      s.phoneEnabled = false;
      s.phonePopup = false;
    });
    migratePhoneSettings(state, c.paired);
    const Settings& s = state.settings();
    EXPECT_EQ(s.phoneV, 2);
    EXPECT_EQ(s.phoneLan, c.lanAfter) << c.v << c.lan << c.paired;
    EXPECT_EQ(s.phonePopup, c.popupAfter) << c.v;
    EXPECT_EQ(s.phoneEnabled, c.v < 1) << c.v;
  }
}

TEST(VoiceReadyNotice, AnnouncedOnlyAfterADownloadSeenInThisRun) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  VoiceReadyNotice notice(state, [] { return QStringLiteral("Heart"); });
  // Ready with no download before it means the voices were already there, so no alert is raised.
  notice.onStatus(LocalVoiceStatus::ready);
  f.time.runDue();
  EXPECT_TRUE(state.active().isEmpty());

  notice.onStatus(LocalVoiceStatus::downloading);
  notice.onStatus(LocalVoiceStatus::unpacking);
  notice.onStatus(LocalVoiceStatus::ready);
  // A repeated ready must not announce again; the size check below expects exactly one alert.
  notice.onStatus(LocalVoiceStatus::ready);
  f.time.runDue();
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.active()[0]->alert.title, QStringLiteral("Natural voices are ready"));
  EXPECT_EQ(state.active()[0]->alert.subtitle,
            QStringLiteral("Read-outs now use Heart. Pick from 11 voices in Settings → Narration."));
}

TEST(PresentChain, TheWindowFirstAwaitedThenTheToast) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  QStringList order;
  FakeAlertPresenter window;
  window.onPresent = [&order](ActiveAlertPtr) -> QCoro::Task<> {
    order.append(QStringLiteral("window starts"));
    // This waits on the fixture's clock, so the window stays unfinished until the test advances
    // time by a second.
    co_await delay(seconds(1));
    order.append(QStringLiteral("window ends"));
  };
  window.onGone = [&order](const PlannedAlert&) { order.append(QStringLiteral("window gone")); };
  PresentChain chain;
  chain.setWindow(&window);
  chain.setOnGone([&order](const PlannedAlert&) { order.append(QStringLiteral("hook gone")); });
  bool done = false;
  // The chain and flag are passed as parameters, not captured, so the coroutine doesn't depend on
  // the lambda object. Both are declared before task and so outlive it.
  auto run = [](PresentChain& c, bool* done) -> QCoro::Task<> {
    co_await c.present(std::make_shared<ActiveAlert>());
    *done = true;
  };
  auto task = run(chain, &done);
  // A QCoro task starts running at the call, so the window has begun by now; done stays false
  // because present() awaits the window's whole task.
  EXPECT_FALSE(done);
  f.time.advance(seconds(1));
  EXPECT_TRUE(done);
  // The window hears that the alert is gone before the onGone hook does.
  chain.alertGone(PlannedAlert{});
  EXPECT_EQ(order, (QStringList{QStringLiteral("window starts"), QStringLiteral("window ends"),
                                QStringLiteral("window gone"), QStringLiteral("hook gone")}));
  (void)state;
}

}  // namespace
}  // namespace mp::test
