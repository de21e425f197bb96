// Remote commands carried out on this computer, over a recording power timer.
#include "core/remote/desktop_commands.h"

#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_power_timer.h"
#include "support/state_fixture.h"
#include "support/state_items.h"
#include "support/task_probe.h"

#include <gtest/gtest.h>

#include <optional>

using namespace mp;
using test::dayAt;
using test::entriesOf;
using test::FakePowerTimer;

namespace {

// Sends commands through handleOnDesktop with a real app state and a fake timer, so a test can
// look at the answer, the alert, the log and the timer calls.
class DesktopCommands : public ::testing::Test {
 protected:
  // An `at` of 0 means that the command carries no time; other values are milliseconds since 1970.
  RemoteOutcome handle(const QString& action, std::int64_t at = 0, const QString& fromName = QStringLiteral("Laptop"),
                       const QString& text = {}) {
    return test::await(handleOnDesktop(
        state, timer, RemoteCommand{.id = 7, .fromName = fromName, .action = action, .at = at, .text = text}));
  }
  // The one info alert raised, as title and subtitle.
  std::optional<std::pair<QString, QString>> alert() const {
    // Gives nothing unless exactly one alert is active, so comparing the result also proves that
    // no second alert was raised.
    if (state.active().size() != 1) return std::nullopt;
    const PlannedAlert& a = state.active().first()->alert;
    // The 7 in the key is the command id that handle() sends.
    EXPECT_EQ(a.key, "i:remote7:0");
    return std::pair{a.title, a.subtitle};
  }

  test::StateFixture f;
  // Built from f, which therefore has to be declared before it.
  AppState& state = test::loadUnseeded(f);
  FakePowerTimer timer;
};

TEST_F(DesktopCommands, OffersEveryActionAndReportsTheIdleTimer) {
  EXPECT_EQ(test::await(desktopCapabilities()), (QStringList{"shutdown", "restart", "sleep", "lock", "screenOff",
                                                             "hibernate", "signOut", "cancel", "message"}));
  // With nothing scheduled, powerAt is 0 and the action still has a value, so a reader has to go
  // by powerAt to tell whether a timer is pending.
  EXPECT_EQ(dumpCompact(desktopStatus(timer)), R"({"powerAt":0,"powerAction":"shutdown"})");
}

TEST_F(DesktopCommands, AMessageIsLoggedAndRaisedAsAnInfoAlert) {
  // Resets the counter, so that only notifications from this command are counted.
  f.notifications = 0;
  const RemoteOutcome outcome = handle("message", 0, "Laptop", "Dinner's ready");
  EXPECT_EQ(outcome.message, "Shown on the PC.");
  EXPECT_EQ(outcome.status, "done");
  EXPECT_FALSE(outcome.then);
  EXPECT_EQ(alert(), std::pair(QString("Message from Laptop"), QString("Dinner's ready")));
  const auto logged = entriesOf(state, "other");
  ASSERT_EQ(logged.size(), 1);
  EXPECT_EQ(logged[0]->title, "Message from Laptop");
  EXPECT_EQ(logged[0]->detail, "Dinner's ready");
  EXPECT_GE(f.notifications, 1);
}

TEST_F(DesktopCommands, AMessageFromADeviceWithoutANameNamesYourOtherDevice) {
  handle("message", 0, "", "Hi");
  EXPECT_EQ(alert(), std::pair(QString("Message from your other device"), QString("Hi")));
}

TEST_F(DesktopCommands, CancelWithNothingPendingIsStillDone) {
  const RemoteOutcome outcome = handle("cancel");
  EXPECT_EQ(outcome.message, "Nothing was scheduled.");
  EXPECT_EQ(outcome.status, "done");
  EXPECT_TRUE(state.active().isEmpty());
  // The timer's cancel is not even called when nothing is pending, though the answer still counts
  // as done.
  EXPECT_EQ(timer.cancels, 0);
}

TEST_F(DesktopCommands, CancelStopsThePendingTimerAndKeepsItsAction) {
  // Scheduled on the timer directly and not through a command, so no alert exists yet and the one
  // checked below comes from the cancel.
  timer.schedule(PowerAction::screenOff, dayAt(0, 22));
  const RemoteOutcome outcome = handle("cancel");
  EXPECT_EQ(outcome.message, "turn off the screen cancelled.");
  EXPECT_EQ(outcome.status, "done");
  EXPECT_EQ(timer.cancels, 1);
  EXPECT_EQ(alert(), std::pair(QString("Power timer cancelled"), QString("Laptop cancelled the turn off the screen.")));
  // Only the moment is cleared; the last action stays in the status.
  EXPECT_EQ(dumpCompact(desktopStatus(timer)), R"({"powerAt":0,"powerAction":"screenOff"})");
}

TEST_F(DesktopCommands, AnUnknownActionFails) {
  // Action names are case-sensitive, so "Shutdown" is unknown. A future time is sent along, which
  // shows that a valid time does not get an unknown action scheduled.
  for (const char* action : {"dance", "Shutdown", ""}) {
    const RemoteOutcome outcome = handle(action, dayAt(0, 22).ms());
    EXPECT_EQ(outcome.message, "This computer can't do that.") << action;
    EXPECT_EQ(outcome.status, "failed");
  }
  EXPECT_EQ(timer.schedules, 0);
}

TEST_F(DesktopCommands, ATimedActionIsScheduledForItsMoment) {
  const Time at = dayAt(0, 22, 30);
  const RemoteOutcome outcome = handle("restart", at.ms());
  EXPECT_EQ(outcome.message, "Will restart at 10:30 PM.");
  EXPECT_EQ(outcome.status, "scheduled");
  EXPECT_EQ(timer.pendingAt(), at);
  EXPECT_EQ(timer.action(), PowerAction::restart);
  EXPECT_EQ(alert(), std::pair(QString("Restart at 10:30 PM"),
                               QString("Laptop set this PC to restart at 10:30 PM. Cancel it from the widget.")));
  // The status carries the same milliseconds that the command sent, so the sender can match it to
  // its request.
  EXPECT_EQ(dumpCompact(desktopStatus(timer)),
            R"({"powerAt":)" + std::to_string(at.ms()) + R"(,"powerAction":"restart"})");
}

TEST_F(DesktopCommands, ATimeThatHasPassedChangesNothing) {
  // The present moment already counts as passed, so a time must lie strictly in the future to be
  // scheduled.
  for (const Time at : {now(), now() - seconds(1)}) {
    const RemoteOutcome outcome = handle("shutdown", at.ms());
    EXPECT_EQ(outcome.message, "That time had already passed.");
    EXPECT_EQ(outcome.status, "expired");
  }
  EXPECT_EQ(timer.schedules, 0);
  EXPECT_TRUE(state.active().isEmpty());
}

TEST_F(DesktopCommands, ATimeBeyondTheRangeOfDatesFailsBeforeItIsConverted) {
  // The command holds plain milliseconds, so a value one past the last date can get this far. It
  // ends in an exception and not in a failed outcome, and the timer stays untouched.
  EXPECT_THROW(handle("shutdown", Time::kMaxMs + 1), std::exception);
  EXPECT_EQ(timer.schedules, 0);
}

// The four actions share one path: each is put on the timer 15 seconds ahead, which leaves room to
// cancel. Answer and timer are checked separately, since the shutdown and restart answers speak of
// about 45 seconds.
TEST_F(DesktopCommands, UntimedShutdownsAreScheduledFifteenSecondsAhead) {
  struct Case {
    const char* action;
    PowerAction scheduled;
    const char* message;
    const char* title;
    const char* subtitle;
  };
  for (const Case& c : {
           Case{"shutdown", PowerAction::shutdown, "Will shut down in about 45 seconds (still cancellable).",
                "Shut down in a few seconds", "Laptop asked this PC to shut down. Cancel it from the widget."},
           Case{"restart", PowerAction::restart, "Will restart in about 45 seconds (still cancellable).",
                "Restart in a few seconds", "Laptop asked this PC to restart. Cancel it from the widget."},
           Case{"hibernate", PowerAction::hibernate, "Will hibernate in 15 seconds.", "Hibernate in a few seconds",
                "Laptop asked this PC to hibernate. Cancel it from the widget."},
           Case{"signOut", PowerAction::signOut, "Will sign you out in 15 seconds.", "Sign out in a few seconds",
                "Laptop asked this PC to sign you out. Cancel it from the widget."},
       }) {
    // alert() needs exactly one active alert, so the one from the previous round has to go first.
    state.dismissAll();
    const RemoteOutcome outcome = handle(c.action);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.status, "done");
    EXPECT_FALSE(outcome.then);
    EXPECT_EQ(timer.pendingAt(), now() + seconds(15));
    EXPECT_EQ(timer.action(), c.scheduled);
    EXPECT_EQ(alert(), std::pair(QString(c.title), QString(c.subtitle)));
  }
  // Nothing was carried out, only scheduled.
  EXPECT_TRUE(timer.ran.isEmpty());
}

// These actions bypass the timer's schedule. The outcome carries a follow-up in `then`, which the
// caller runs after reporting, because a computer that is already asleep could no longer send its
// answer.
TEST_F(DesktopCommands, SleepLockAndScreenOffAnswerFirstAndActASecondLater) {
  struct Case {
    const char* action;
    PowerAction ran;
    const char* message;
    const char* logged;
  };
  for (const Case& c : {
           Case{"sleep", PowerAction::sleep, "Gone to sleep.", "PC go to sleep (from Laptop)"},
           Case{"lock", PowerAction::lock, "Locked.", "PC lock (from Laptop)"},
           Case{"screenOff", PowerAction::screenOff, "Screen turned off.", "PC turn off the screen (from Laptop)"},
       }) {
    timer.ran.clear();
    f.notifications = 0;
    const RemoteOutcome outcome = handle(c.action);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.status, "done");
    // Entries from earlier rounds are still in the log, so the newest must come first for this to
    // hold.
    EXPECT_EQ(entriesOf(state, "power").first()->title, c.logged);
    EXPECT_EQ(f.notifications, 0) << "logged without notifying";
    EXPECT_TRUE(state.active().isEmpty());
    EXPECT_TRUE(timer.ran.isEmpty()) << "nothing happens before the report";

    ASSERT_TRUE(outcome.then);
    // The follow-up is passed as a parameter, not captured: the lambda object is gone after this
    // statement, while parameters are kept in the coroutine's own frame until it ends.
    test::TaskProbe<bool> following([](auto then) -> QCoro::Task<bool> {
      co_await then();
      co_return true;
    }(outcome.then));
    // The action must wait the full second: nothing at 999 ms, then it runs at 1000 ms.
    f.time.advance(milliseconds(999));
    EXPECT_TRUE(timer.ran.isEmpty());
    f.time.advance(milliseconds(1));
    ASSERT_TRUE(following.wait());
    EXPECT_EQ(timer.ran, QList<PowerAction>{c.ran});
  }
  EXPECT_EQ(timer.schedules, 0);
}

}  // namespace
