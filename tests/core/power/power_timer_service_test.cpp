#include "core/power/power_timer_service.h"

#include "core/power/power_time_texts.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_power.h"
#include "support/quiet_state.h"
#include "support/scoped_time_zone.h"
#include "support/state_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;
using test::FakePower;
using test::StateFixture;

namespace {

// A limit in real milliseconds for waiting on the event loop, unrelated to the virtual clock.
constexpr int kDeadlineMs = 30000;

// A real state over a temporary folder, virtual time, a power port and a voice
// that only record. Everything heard or done lands in `events`, in order, with
// the virtual seconds since the start.
class PowerTimerServiceTest : public ::testing::Test {
 protected:
  // The start time is passed in because the bedtime tests need other hours. It is also the zero
  // point for the seconds in the event list.
  explicit PowerTimerServiceTest(Time start = Time::fromLocal(2026, 12, 16, 9, 0)) : f(start), begun(start) {}

  void SetUp() override {
    f.desktop.speaker.onSpeak = [this](QString text, QString source, bool asked) -> QCoro::Task<> {
      EXPECT_EQ(source, QStringLiteral("power"));
      // The two words keep apart speech that answers a request, such as the confirmation of a
      // timer, and warnings that come by themselves.
      events.append(at() + (asked ? QStringLiteral(" say ") : QStringLiteral(" warn ")) + text);
      co_return;
    };
    power.onRun = [this](PowerAction) {
      // What the firing wrote must be on disk by the time the action runs.
      const Json history = f.document(QStringLiteral("history"));
      events.append(at() + QStringLiteral(" run, history on disk: ") +
                    (history.dump().find("PC shut down") != std::string::npos ? QStringLiteral("yes") : QStringLiteral("no")));
    };
  }

  AppState& start(const std::function<void(Json&)>& settings = {}) {
    Json stored = Json::object();
    if (settings) settings(stored);
    // The documents have to be in place before load() reads them. The settings are raw JSON, so a
    // test can store values that the settings type has no name for.
    f.putDocument(QStringLiteral("settings"), stored);
    f.putDocument(QStringLiteral("alertstate"), Json{{"fired", Json::object()}});
    AppState& state = f.load();
    state.start();
    // The service comes after the loaded and started state, since it takes up a stored timer from
    // the settings here.
    service.start(state);
    return state;
  }

  QString at() const { return QString::number(wholeSeconds(f.time.now() - begun)); }

  // The power entries of the history, oldest first.
  QStringList powerHistory() const {
    QStringList titles;
    // The state lists the newest entry first, so putting each one in front turns the order round.
    for (const HistoryEntryPtr& entry : f.state->history())
      if (entry->kind == u"power") titles.prepend(entry->title);
    return titles;
  }

  bool waitForRun() {
    // The recorded call is the end of a chain that also writes the history to disk, so the event
    // loop has to run for real after the virtual clock has moved.
    return QTest::qWaitFor([&] { return !power.calls.isEmpty(); }, kDeadlineMs);
  }

  StateFixture f;
  Time begun;
  FakePower power;
  // Declared after the fixture and the power port it refers to, so it is destroyed before them.
  PowerTimerService service{power, &f.desktop.speaker};
  QStringList events;
};

TEST_F(PowerTimerServiceTest, TenMinutesAheadConfirmsWarnsTwiceThenLogsFlushesAndShutsDown) {
  AppState& state = start();
  service.schedule(PowerAction::shutdown, f.time.now() + seconds(600));
  // Scheduling puts the moment and the action into the settings at once, which is what allows a
  // restart to take up the timer.
  EXPECT_EQ(state.settings().powerAt, (begun + seconds(600)).ms());
  EXPECT_EQ(state.settings().powerAction, PowerAction::shutdown);
  EXPECT_EQ(powerHistory(), QStringList{"Power timer: shut down in 10 minutes"});

  f.time.advance(seconds(600));
  ASSERT_TRUE(waitForRun());
  // The warnings are counted back from the moment: 600 - 300 = 300 and 600 - 60 = 540.
  EXPECT_EQ(events, (QStringList{
                        "0 say Okay. Your PC will shut down in 10 minutes.",
                        "300 warn Heads up: your PC will shut down in 5 minutes. Save your work, or cancel it in Mirel Pindle.",
                        "540 warn Your PC will shut down in 1 minute.",
                        "600 run, history on disk: yes",
                    }));
  EXPECT_EQ(power.calls, QStringList{"shutdown"});
  EXPECT_EQ(powerHistory(), (QStringList{"Power timer: shut down in 10 minutes", "PC shut down"}));
  // Once fired, the timer is cleared in the service and in the settings, so the next start finds
  // nothing to restore.
  EXPECT_FALSE(service.pendingAt());
  EXPECT_EQ(state.settings().powerAt, 0);
}

TEST_F(PowerTimerServiceTest, TheWarningsDependOnHowFarAheadTheMomentIs) {
  start();
  struct Case {
    int ahead;
    QStringList warnings;
  };
  const QString five = "warn Heads up: your PC will lock in 5 minutes. Save your work, or cancel it in Mirel Pindle.";
  const QString one = "warn Your PC will lock in 1 minute.";
  // A warning needs more than 5 seconds between scheduling and its own time, or it would follow
  // right on the confirmation. At 306 seconds the five-minute warning is 6 seconds off and spoken;
  // at 305 it is 5 and left out. The same holds for one minute at 66 and 65.
  for (const Case& c : {Case{306, {"6 " + five, "246 " + one}}, Case{305, {"245 " + one}}, Case{66, {"6 " + one}},
                        Case{65, {}}, Case{5, {}}}) {
    SCOPED_TRACE(c.ahead);
    events.clear();
    // The last case's call would otherwise end the wait for this one straight away.
    power.calls.clear();
    // Moves the zero point, so the expected seconds count from this case's own scheduling.
    begun = f.time.now();
    service.schedule(PowerAction::lock, f.time.now() + seconds(c.ahead));
    f.time.advance(seconds(c.ahead));
    ASSERT_TRUE(waitForRun());
    QStringList warnings;
    for (const QString& e : events)
      if (e.contains(" warn ")) warnings.append(e);
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST_F(PowerTimerServiceTest, TheTimeLeftIsSpokenInRoundedMinutes) {
  start();
  struct Case {
    int ahead;
    const char* words;
  };
  // Seconds are rounded to the nearest minute, a half upwards: 3599 gives 60 minutes and so "1
  // hour", 30 gives 1 minute, and 29 gives 0, which has its own wording.
  for (const Case& c : {Case{3599, "in 1 hour"}, Case{29, "in less than a minute"}, Case{30, "in 1 minute"},
                        Case{5400, "in 1 hour and 30 minutes"}, Case{3660, "in 1 hour and 1 minute"},
                        Case{7200, "in 2 hours"}}) {
    SCOPED_TRACE(c.ahead);
    events.clear();
    // Each round replaces the timer of the last one. One event in the list means that the
    // replacement is not announced separately.
    service.schedule(PowerAction::sleep, f.time.now() + seconds(c.ahead));
    EXPECT_EQ(events, QStringList{QStringLiteral("%1 say Okay. Your PC will go to sleep %2.").arg(at(), QString::fromLatin1(c.words))});
    EXPECT_EQ(powerLeftInWords(seconds(c.ahead)), QString::fromLatin1(c.words));
  }
  service.cancel(true);
}

TEST_F(PowerTimerServiceTest, ReplacingIsQuietAndCancellingAbortsLogsAndSpeaksOnlyWhenSomethingWasPending) {
  AppState& state = start();
  QSignalSpy changed(&service, &PowerTimer::changed);
  service.cancel();
  EXPECT_TRUE(power.calls.isEmpty());
  EXPECT_TRUE(events.isEmpty());
  EXPECT_TRUE(powerHistory().isEmpty());
  // With nothing pending, cancelling still sends the signal, but there is no abort, no speech and
  // no history entry.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(state.settings().powerAt, 0);

  service.schedule(PowerAction::restart, f.time.now() + seconds(3600));
  // The second timer takes over both the moment and the action, without an abort to the power
  // port.
  service.schedule(PowerAction::hibernate, f.time.now() + seconds(1800));
  EXPECT_FALSE(events.join('\n').contains("cancelled"));
  EXPECT_TRUE(power.calls.isEmpty());
  EXPECT_EQ(service.action(), PowerAction::hibernate);

  service.cancel();
  // Lets work that is due now run without moving the clock, so the announcement still carries
  // second 0.
  f.time.runDue();
  EXPECT_EQ(power.calls, QStringList{"abort"});
  EXPECT_EQ(events.last(), "0 say Power timer cancelled.");
  EXPECT_EQ(powerHistory().last(), "Power timer cancelled");
  EXPECT_EQ(state.settings().powerAt, 0);
  // Cancelling clears the moment but leaves the chosen action in the settings.
  EXPECT_EQ(state.settings().powerAction, PowerAction::hibernate);
  // Nothing fires later.
  f.time.advance(seconds(7200));
  EXPECT_EQ(power.calls, QStringList{"abort"});
}

TEST_F(PowerTimerServiceTest, AMomentAlreadyPassedFiresAtOnceAndLogsTheFiringFirst) {
  start();
  service.schedule(PowerAction::shutdown, f.time.now() - seconds(10));
  ASSERT_TRUE(waitForRun());
  // The firing happens inside schedule(), before it writes its own entry, so the list begins with
  // the shutdown. A time left below zero gets the words for less than a minute.
  EXPECT_EQ(powerHistory(), (QStringList{"PC shut down", "Power timer: shut down in less than a minute"}));
}

TEST_F(PowerTimerServiceTest, ARefusalIsLoggedSoTheHistoryDoesNotClaimTheAction) {
  start();
  power.refusal = "Interactive authentication required.";
  service.schedule(PowerAction::shutdown, f.time.now() + seconds(30));
  f.time.advance(seconds(30));
  // Three entries are expected: the scheduling, the shutdown written before the attempt, and the
  // refusal. The last one follows the answer of the power port, so it has to be waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return powerHistory().size() == 3; }, kDeadlineMs));
  EXPECT_EQ(powerHistory().last(), "Power timer: couldn't shut down (Interactive authentication required.)");
  // Running an action directly passes the refusal on to the caller as an exception.
  EXPECT_THROW(test::await(service.runNow(PowerAction::lock)), std::runtime_error);
}

TEST_F(PowerTimerServiceTest, AMomentSleptThroughIsDroppedNotCarriedOutOnWaking) {
  AppState& state = start();
  service.schedule(PowerAction::shutdown, f.time.now() + seconds(600));
  // Suspended: the wall clock moves on, the scheduler's waits do not.
  f.time.jumpClock(seconds(1200));
  // Enough for the next regular look at the clock, which finds the moment 600 seconds in the past.
  f.time.advance(seconds(30));
  // Goes past the end of the first wait as well, so a wait that was not dropped would fire here.
  f.time.advance(seconds(3600));
  // Gives an action already on its way the chance to be recorded, so that the empty list below
  // means something.
  QCoreApplication::processEvents();
  EXPECT_TRUE(power.calls.isEmpty());
  EXPECT_FALSE(service.pendingAt());
  EXPECT_EQ(state.settings().powerAt, 0);
  EXPECT_EQ(powerHistory().last(), "Power timer dropped: the PC was asleep");
}

TEST_F(PowerTimerServiceTest, ASleepShorterThanTheMomentReArmsByTheWallClock) {
  start();
  service.schedule(PowerAction::shutdown, f.time.now() + seconds(3600));
  f.time.jumpClock(seconds(3000));
  // The next tick sees the wall clock: 600 s are left, not 3,570.
  f.time.advance(seconds(30));
  // The scheduler has waited just 600 seconds in all, so the run shows that the first wait of 3600
  // was replaced.
  f.time.advance(seconds(570));
  ASSERT_TRUE(waitForRun());
  EXPECT_EQ(power.calls, QStringList{"shutdown"});
}

class PowerTimerRestoreTest : public PowerTimerServiceTest {};

TEST_F(PowerTimerRestoreTest, AStoredFutureTimerIsRestoredAndAnnouncedButNotLoggedAgain) {
  const Time moment = begun + seconds(1800);
  // The timer is written as an earlier run would have left it, and the service finds it on
  // starting.
  AppState& state = start([&](Json& s) {
    s["powerAt"] = moment.ms();
    s["powerAction"] = "sleep";
  });
  EXPECT_EQ(service.pendingAt(), moment);
  EXPECT_EQ(service.action(), PowerAction::sleep);
  EXPECT_EQ(events, QStringList{"0 say Okay. Your PC will go to sleep in 30 minutes."});
  // The timer is announced again, but no second entry is written for it.
  EXPECT_TRUE(powerHistory().isEmpty());
  EXPECT_EQ(state.settings().powerAt, moment.ms());
  EXPECT_EQ(state.settings().powerAction, PowerAction::sleep);
}

TEST_F(PowerTimerRestoreTest, AStoredPastTimerIsClearedAndNothingRuns) {
  AppState& state = start([&](Json& s) {
    s["powerAt"] = (begun - seconds(60)).ms();
    s["powerAction"] = "restart";
  });
  // Time moves on so that a late firing would show, not just an immediate one.
  f.time.advance(seconds(60));
  EXPECT_FALSE(service.pendingAt());
  EXPECT_EQ(state.settings().powerAt, 0);
  // A stored timer that has passed resets the action to shutdown too, whereas cancelling keeps it.
  EXPECT_EQ(state.settings().powerAction, PowerAction::shutdown);
  EXPECT_TRUE(power.calls.isEmpty());
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(PowerTimerRestoreTest, AnUnknownStoredActionRestoresAsShutdown) {
  start([&](Json& s) {
    s["powerAt"] = (begun + seconds(600)).ms();
    s["powerAction"] = "bogus";
  });
  // The unknown name falls back to shutdown, and the timer stays pending; it is not thrown away
  // for it.
  EXPECT_EQ(service.action(), PowerAction::shutdown);
  EXPECT_TRUE(service.pendingAt());
}

class PowerBedtimeTest : public PowerTimerServiceTest {
 protected:
  explicit PowerBedtimeTest(Time start) : PowerTimerServiceTest(start) {}
  // The bedtime is given in minutes of the day: 1410 is 23 * 60 + 30, so 23:30.
  AppState& startWithBedtime(std::int64_t minutes = 1410, const char* action = "shutdown") {
    return start([&](Json& s) {
      s["powerDaily"] = true;
      s["powerDailyAt"] = minutes;
      s["powerDailyAction"] = action;
    });
  }
};

// The start time has to be fixed in a class of its own, because the test framework creates
// fixtures without arguments.
class PowerBedtimeAt2200 : public PowerBedtimeTest {
 protected:
  PowerBedtimeAt2200() : PowerBedtimeTest(Time::fromLocal(2026, 12, 16, 22, 0)) {}
};

class PowerBedtimeAt2327 : public PowerBedtimeTest {
 protected:
  PowerBedtimeAt2327() : PowerBedtimeTest(Time::fromLocal(2026, 12, 16, 23, 27)) {}
};

TEST_F(PowerBedtimeAt2200, SixMinutesBeforeBedtimeTheActionIsScheduledAndWarnedAbout) {
  startWithBedtime();
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2026, 12, 16, 23, 30));
  // The bedtime turns into an ordinary timer six minutes ahead. That leaves a minute until the
  // five-minute warning, well over the 5 seconds it needs.
  f.time.advanceTo(Time::fromLocal(2026, 12, 16, 23, 24));
  EXPECT_EQ(service.pendingAt(), Time::fromLocal(2026, 12, 16, 23, 30));
  EXPECT_EQ(service.action(), PowerAction::shutdown);
  EXPECT_EQ(powerHistory(), QStringList{"Power timer: shut down in 6 minutes"});
  // The next night is armed at once.
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2026, 12, 17, 23, 30));
  f.time.advanceTo(Time::fromLocal(2026, 12, 16, 23, 30));
  ASSERT_TRUE(waitForRun());
  EXPECT_EQ(events, (QStringList{
                        "5040 say Okay. Your PC will shut down in 6 minutes.",
                        "5100 warn Heads up: your PC will shut down in 5 minutes. Save your work, or cancel it in Mirel Pindle.",
                        "5340 warn Your PC will shut down in 1 minute.",
                        "5400 run, history on disk: yes",
                    }));
}

TEST_F(PowerBedtimeAt2200, APendingTimerKeepsItsOwnActionAndTheBedtimeIsSkippedThatNight) {
  startWithBedtime(1410, "sleep");
  const Time own = Time::fromLocal(2026, 12, 17, 1, 0);
  service.schedule(PowerAction::lock, own);
  // Past both 23:24, when the bedtime would be scheduled, and 23:30 itself. The timer set by hand
  // for 1:00 is untouched, and the bedtime has moved on to the next night.
  f.time.advanceTo(Time::fromLocal(2026, 12, 16, 23, 45));
  EXPECT_EQ(service.pendingAt(), own);
  EXPECT_EQ(service.action(), PowerAction::lock);
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2026, 12, 17, 23, 30));
}

TEST_F(PowerBedtimeAt2200, ChangedBedtimeSettingsReArmTheBedtimeTimer) {
  AppState& state = startWithBedtime();
  state.updateSettings([](Settings& s) { s.powerDailyAt = 23 * 60; });
  // The service takes up changed settings through the event loop, so that has to run before the
  // new target can be read.
  QCoreApplication::processEvents();
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2026, 12, 16, 23, 0));
  state.updateSettings([](Settings& s) { s.powerDaily = false; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(service.dailyTarget());
  // Runs to midnight, past the old and the new bedtime, to show that no wait was left behind.
  f.time.advance(seconds(7200));
  EXPECT_FALSE(service.pendingAt());
}

TEST_F(PowerBedtimeAt2327, ABedtimeLessThanSixMinutesAwayStartsTheNextNight) {
  startWithBedtime();
  // At 23:27 the scheduling point of 23:24 has gone by, so tonight is passed over, although 23:30
  // is still to come.
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2026, 12, 17, 23, 30));
  f.time.advanceTo(Time::fromLocal(2026, 12, 16, 23, 31));
  EXPECT_FALSE(service.pendingAt());
  f.time.advanceTo(Time::fromLocal(2026, 12, 17, 23, 24));
  EXPECT_EQ(service.pendingAt(), Time::fromLocal(2026, 12, 17, 23, 30));
}

TEST(PowerTimeTexts, FmtLeftTruncatesEachPart) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // Parts are cut off, not rounded as in the spoken words: 3599 seconds is "59 min" here and "1
  // hour" there. Likewise, 7259 seconds is 2 hours and 59 seconds and shows no minutes. Zero is
  // still "0s"; below zero it is "now".
  for (const Case& c : {Case{-1, "now"}, Case{0, "0s"}, Case{45, "45s"}, Case{59, "59s"}, Case{60, "1 min"},
                        Case{359, "5 min"}, Case{3599, "59 min"}, Case{3600, "1h 0m"}, Case{3900, "1h 5m"},
                        Case{7259, "2h 0m"}})
    EXPECT_EQ(fmtLeft(seconds(c.seconds)), QString::fromLatin1(c.text)) << c.seconds;
}

// The bedtime and the dialog's "at" are that clock time on the date, even on
// the days the clock moves: counted from midnight, 23:30 would come at 22:30.
TEST(PowerTimeTexts, AClockTimeStaysThatClockTimeOnTheDaysTheClockMoves) {
  // Has to come before the table, since the times in it are worked out in the zone that is set at
  // that point.
  test::ScopedTimeZone london("Europe/London");
  struct Case {
    Time after;
    int hour, minute;
    Time expected;
  };
  // The first two days have 25 and 23 hours. In the last two cases the clock time has already
  // passed on the starting date, so the answer is on the next day.
  for (const Case& c : {
           Case{Time::fromLocal(2027, 10, 31, 0, 0), 23, 30, Time::fromLocal(2027, 10, 31, 23, 30)},
           Case{Time::fromLocal(2027, 3, 28, 0, 0), 23, 30, Time::fromLocal(2027, 3, 28, 23, 30)},
           Case{Time::fromLocal(2027, 10, 30, 23, 40), 23, 30, Time::fromLocal(2027, 10, 31, 23, 30)},
           Case{Time::fromLocal(2027, 3, 28, 9, 0), 8, 0, Time::fromLocal(2027, 3, 29, 8, 0)},
       }) {
    const Time got = nextClockTime(c.after, QTime(c.hour, c.minute));
    EXPECT_EQ(got, c.expected) << got.local().toString(Qt::ISODate).toStdString();
    // Checked apart from the moment, so a result that is an hour off shows up as a wrong time of
    // day.
    EXPECT_EQ(got.timeOfDay(), QTime(c.hour, c.minute));
  }
}

class PowerBedtimeOnTheAutumnChange : public PowerBedtimeTest {
 protected:
  PowerBedtimeOnTheAutumnChange() : PowerBedtimeTest(inLondon(2027, 10, 31, 12, 0)) {}
  // Static because it supplies an argument for the base class, before this object is built. The
  // zone holds for this call alone.
  static Time inLondon(int y, int mo, int d, int h, int mi) {
    test::ScopedTimeZone london("Europe/London");
    return Time::fromLocal(y, mo, d, h, mi);
  }
};

TEST_F(PowerBedtimeOnTheAutumnChange, BedtimeIsTheClockTimeNotMidnightPlusMinutes) {
  // The zone used for the start time has ended with that call, so the test sets it again for the
  // service's own reckoning.
  test::ScopedTimeZone london("Europe/London");
  startWithBedtime();
  // Midnight is still in summer time that day, so 1410 minutes after it would be 22:30 on the
  // clock.
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2027, 10, 31, 23, 30));
  EXPECT_EQ(service.dailyTarget()->timeOfDay(), QTime(23, 30));
}

}  // namespace
