// The tray's and hotkeys' alert commands act on the newest active alert.
#include "app/state_shell_commands.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

class StateShellCommandsTest : public ::testing::Test {
 protected:
  // Members are made in the order they are declared: the fixture first, then the state loaded from
  // it, then the commands that act on that state. Reordering the declarations would use the
  // fixture before it exists.
  StateShellCommandsTest() : state(loadUnseeded(f)), commands(state) {}
  // The second between the two gives them different fire times, and the newest comes first in the
  // active list. The tag keeps ids and titles apart when one test raises several pairs.
  void raiseTwo(const QString& tag = {}) {
    state.fireInfo(QStringLiteral("older") + tag, QStringLiteral("Older"), {});
    f.time.advance(seconds(1));
    state.fireInfo(QStringLiteral("newer") + tag, QStringLiteral("Newer") + tag, {});
    f.time.runDue();
    ASSERT_EQ(state.active().size(), 2);
    ASSERT_EQ(state.active()[0]->alert.title, QStringLiteral("Newer") + tag);
  }
  StateFixture f;
  AppState& state;
  StateShellCommands commands;
};

TEST_F(StateShellCommandsTest, WithNoAlertDoneAndSnoozeDoNothing) {
  commands.completeNewestAlert();
  commands.snoozeNewestAlert();
  EXPECT_TRUE(state.active().isEmpty());
  EXPECT_TRUE(state.alertState().snoozed.isEmpty());
}

TEST_F(StateShellCommandsTest, DoneActsOnTheNewerOfTwo) {
  raiseTwo();
  commands.completeNewestAlert();
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.active()[0]->alert.title, QStringLiteral("Older"));
}

TEST_F(StateShellCommandsTest, SnoozeUsesTheFirstPresetOrTenMinutes) {
  struct Case {
    std::vector<std::int64_t> presets;
    int minutes;
  } cases[] = {{{5, 10, 15, 30, 60}, 5}, {{30}, 30}, {{}, 10}};
  for (const Case& c : cases) {
    state.updateSettings([&](Settings& s) { s.snoozePresets = c.presets; });
    const QString tag = QString::number(c.minutes);
    raiseTwo(tag);
    // The fake clock stands still during the command, so the new fire time can be compared
    // exactly.
    const Time at = now();
    commands.snoozeNewestAlert();
    ASSERT_EQ(state.active().size(), 1);
    EXPECT_EQ(state.active()[0]->alert.title, QStringLiteral("Older"));
    // Copies from earlier rounds are still in the snoozed list, so the tag in the title picks out
    // this round's copy.
    const auto copy = std::find_if(state.alertState().snoozed.begin(), state.alertState().snoozed.end(),
                                   [&](const PlannedAlert& a) { return a.title == QStringLiteral("Newer") + tag; });
    ASSERT_NE(copy, state.alertState().snoozed.end());
    EXPECT_EQ(copy->fireAt, at + minutes(c.minutes)) << c.minutes;
    // Removes "Older", so that the next round again starts with no active alert. The rounds take
    // seconds and the shortest snooze five minutes, so no copy comes back in between.
    state.dismissAll();
    f.time.advance(seconds(1));
  }
}

TEST_F(StateShellCommandsTest, FlushAllWritesTheStateNow) {
  state.log(QStringLiteral("alert"), QStringLiteral("Dentist"));
  // Forgets earlier documents, so a "history" key found below comes from a later write.
  f.clearDocuments();
  await(commands.flushAll());
  f.finishWrites();
  EXPECT_TRUE(f.documentKeys().contains(QStringLiteral("history")));
}

}  // namespace
}  // namespace mp::test
