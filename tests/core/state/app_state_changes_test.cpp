// test-zones: UTC America/New_York
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/await.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace mp;
using test::StateFixture;
using test::quietly;
using test::seed;
using test::AppStateInternals;
using test::internals;

namespace {

// A loaded state with nothing seeded (the alert state is not empty).
// ─── The change queue ───────────────────────────────────────────────────────

TEST(AppStateChanges, EveryOperationNotifiesOnceAndSavesOnlyWhatItChanged) {
  // The expected keys are compared as a list, so they have to stand in the order documentKeys
  // gives them, which is alphabetical for these cases.
  struct Case {
    const char* name;
    std::function<void(AppState&)> run;
    QStringList saved;
  };
  const std::vector<Case> cases{
      {"updateSettings", [](AppState& s) { s.updateSettings([](Settings& x) { x.use24h = true; }); }, {"settings"}},
      {"changeSetting", [](AppState& s) { s.changeSetting("use24h", true); }, {"settings"}},
      {"log with notify", [](AppState& s) { s.log("done", "Walk", {.notify = true}); }, {"history"}},
      {"clearHistory", [](AppState& s) { s.clearHistory(); }, {"history"}},
      {"removeUntouchedWelcome", [](AppState& s) { s.removeUntouchedWelcome(); }, {"notes", "reminders"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    AppState& state = f.load();  // a first start, so the welcome items exist
    // The first start has saves of its own waiting. Writing and clearing them now keeps them from
    // being counted as the work of the operation under test.
    f.flush();
    f.clearDocuments();

    c.run(state);
    // The count is not reset after loading, so this also relies on load announcing nothing.
    // removeUntouchedWelcome changes two collections and must still notify just once.
    EXPECT_EQ(f.notifications, 1);
    f.flush();
    EXPECT_EQ(f.documentKeys(), c.saved);
  }
}

TEST(AppStateChanges, AnOperationThatLogsNamesTheHistoryInItsOneSignal) {
  // The reminder passed to run is already in the state. The complete and delete cases act on it;
  // the others ignore it and make their own item or change a setting.
  struct Case {
    const char* name;
    std::function<void(AppState&, const ReminderPtr&)> run;
    Collections expected;
  };
  const std::vector<Case> cases{
      {"completeReminder", [](AppState& s, const ReminderPtr& r) { s.completeReminder(r); },
       Collection::reminders | Collection::history},
      {"deleteReminder", [](AppState& s, const ReminderPtr& r) { s.deleteReminder(r); },
       Collection::reminders | Collection::history},
      {"upsertReminder, new", [](AppState& s, const ReminderPtr&) {
         auto r = std::make_shared<Reminder>();
         r->title = "Call Ann";
         s.upsertReminder(r);
       }, Collection::reminders | Collection::history},
      {"upsertNote", [](AppState& s, const ReminderPtr&) {
         auto n = std::make_shared<Note>();
         n->title = "Plan";
         s.upsertNote(n);
       }, Collection::notes | Collection::history},
      {"updateSettings, nothing logged", [](AppState& s, const ReminderPtr&) {
         s.updateSettings([](Settings& x) { x.use24h = true; });
       }, Collection::settings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    AppState& state = loadUnseeded(f);
    auto walk = std::make_shared<Reminder>();
    walk->title = "Walk";
    // Seeded before the signal is connected, so that the list below records what the operation
    // itself emits.
    seed(state, Collection::reminders, [&](StateData& d) { d.reminders.append(walk); }, quietly);
    QList<Collections> emitted;
    QObject::connect(&state, &AppState::changed, &state, [&](Collections what) { emitted.append(what); });

    c.run(state, walk);
    // Gives a signal that was put off to the next turn of the event loop its chance. If the log
    // entry were announced separately, two signals would be recorded here instead of one with both
    // flags.
    QCoreApplication::processEvents();
    // Has to stop the test on failure, since front() on an empty list is not allowed.
    ASSERT_EQ(emitted.size(), 1);
    EXPECT_EQ(emitted.front(), c.expected);
  }
}

TEST(AppStateChanges, AQuietLogAloneIsAnnouncedOnTheNextTurn) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  QList<Collections> emitted;
  QObject::connect(&state, &AppState::changed, &state, [&](Collections what) { emitted.append(what); });
  // Two entries without the notify option. Neither is announced within the call, and the later
  // turn merges both into a single signal.
  state.log("done", "Walk");
  state.log("done", "Run");
  EXPECT_TRUE(emitted.isEmpty());
  QCoreApplication::processEvents();
  ASSERT_EQ(emitted.size(), 1);
  EXPECT_EQ(emitted.front(), Collections(Collection::history));
}

TEST(AppStateChanges, SavesAreQueuedWithTheirDebounce) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  state.log("done", "Walk");
  state.updateSettings([](Settings& s) { s.use24h = true; });
  // The alert state document is already in the folder, while the settings change is still waiting
  // for its delay. This shows that the missing key below means a queued save and not an empty
  // folder.
  EXPECT_TRUE(f.documentKeys().contains("alertstate"));
  EXPECT_FALSE(f.documentKeys().contains("settings"));

  // Long enough for settings but not for history. The fixture's clock fires the timers, and
  // finishWrites then waits for the writes they began, so both calls are needed before looking at
  // documents.
  f.time.advance(milliseconds(600));
  f.finishWrites();
  EXPECT_TRUE(f.documentKeys().contains("settings"));
  EXPECT_FALSE(f.documentKeys().contains("history"));

  // Brings the total to 2000 ms since the log call, by which time the history save must have run.
  f.time.advance(milliseconds(1400));
  f.finishWrites();
  ASSERT_TRUE(f.documentKeys().contains("history"));
  EXPECT_EQ(f.document("history").size(), 1u);
}

TEST(AppStateChanges, FlushWritesPendingDocumentsAtOnceIntoTheDataFolder) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // Comparing QFileInfo objects asks whether both paths lead to the same folder, so a different
  // spelling of the path does no harm.
  EXPECT_EQ(QFileInfo(state.dataFolder()), QFileInfo(f.folder()));
  state.log("done", "Walk");
  // The clock is not advanced here, so the entry can reach the folder only because flush skips the
  // waiting time.
  test::await(state.flush());
  EXPECT_EQ(f.document("history").size(), 1u);
}

TEST(AppStateChanges, UpdateSettingsChangesInPlaceAndChangeSettingReplaces) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // Held across both calls to tell a change inside the shared object from a swap to a new one.
  const std::shared_ptr<const Settings> before = state.sharedSettings();

  state.updateSettings([](Settings& s) { s.use24h = true; });
  // Whoever holds the pointer sees an updateSettings change at once, because the object stays the
  // same.
  EXPECT_EQ(state.sharedSettings(), before);
  EXPECT_TRUE(before->use24h);

  EXPECT_TRUE(state.changeSetting("use24h", false));
  // changeSetting puts a new object in place. The one held since the start keeps its old value, so
  // use24h is false in the state and still true in the held copy.
  EXPECT_NE(state.sharedSettings(), before);
  EXPECT_FALSE(state.settings().use24h);
  EXPECT_TRUE(before->use24h);
}

// ─── changeSetting ──────────────────────────────────────────────────────────

TEST(AppStateChanges, ChangeSettingCoercesAndTakesOnlyValuesThatSurviveTheRoundTrip) {
  struct Case {
    const char* key;
    Json value;
    bool accepted;
    Json stored;  // the setting's JSON afterwards, when accepted
  };
  // The setting's own type decides. For the whole number historyKeepDays, " 45 " is trimmed and
  // stored as 45, but 30.5 is refused as a number and as text. For the switch use24h, "true" is
  // taken while "yes" and 1 are not. A themeMode outside the known names is refused too, since it
  // would not come back unchanged.
  const std::vector<Case> cases{
      {"historyKeepDays", "30", true, 30},
      {"historyKeepDays", " 45 ", true, 45},
      {"historyKeepDays", 7, true, 7},
      {"historyKeepDays", 30.5, false, {}},
      {"historyKeepDays", "30.5", false, {}},
      {"historyKeepDays", "thirty", false, {}},
      {"historyKeepDays", true, false, {}},
      {"use24h", "true", true, true},
      {"use24h", "false", true, false},
      {"use24h", "yes", false, {}},
      {"use24h", 1, false, {}},
      {"masterVolume", "0.5", true, 0.5},
      {"masterVolume", 1, true, 1.0},
      {"masterVolume", "1", true, 1.0},
      {"themeMode", "light", true, "light"},
      {"themeMode", 5, false, {}},
      {"themeMode", "purple", false, {}},
      {"widgetRange", "3days", true, "3days"},
      {"defaultOffsets", Json::array({15, 0}), true, Json::array({15, 0})},
      {"noSuchSetting", 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + dumpCompact(c.value));
    StateFixture f;
    AppState& state = loadUnseeded(f);
    const Json before = state.settings().toJson();

    EXPECT_EQ(state.changeSetting(QString::fromUtf8(c.key), c.value), c.accepted);
    if (c.accepted) {
      // Compared as text because Json's own equality takes the whole number 1 and 1.0 as the same.
      EXPECT_EQ(dumpCompact(state.settings().toJson()[c.key]), dumpCompact(c.stored));
      EXPECT_EQ(f.notifications, 1);
    } else {
      EXPECT_EQ(state.settings().toJson(), before);
      // A refused change must leave no trace, so listeners are not told of anything.
      EXPECT_EQ(f.notifications, 0);
    }
  }
}

TEST(AppStateChanges, ChangeSettingRefusesKeysThatOpenAccessOrActOnTheMachine) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const Json before = state.settings().toJson();
  // These keys are refused whatever the value. A new setting of this sort needs an entry here as
  // well, because the loop tests only the names it lists.
  for (const char* key : {"syncServer", "aiConfigs", "remoteAllow", "phoneEnabled", "phoneLan", "powerAt",
                          "powerAction", "powerDaily", "powerDailyAt", "powerDailyAction", "updateMode",
                          "launchAtStartup"}) {
    SCOPED_TRACE(key);
    // The current value itself would survive the round trip; the key alone refuses it.
    EXPECT_FALSE(state.changeSetting(QString::fromUtf8(key), before[key]));
  }
  EXPECT_EQ(state.settings().toJson(), before);
  EXPECT_EQ(f.notifications, 0);
  // Writes whatever might have been queued, so a change that reached only the save queue would
  // show in the document.
  f.flush();
  EXPECT_EQ(f.document("settings"), before);
}

// ─── History ────────────────────────────────────────────────────────────────

TEST(AppStateChanges, LogTrimsStampsAndDropsBlankEntries) {
  StateFixture f;
  AppState& state = loadUnseeded(f);

  // The title is blank once trimmed and the detail is empty, so there is nothing to record and no
  // entry is made.
  state.log("done", "  ", {.detail = ""});
  EXPECT_TRUE(state.history().isEmpty());

  state.log("done", "  Walk the dog \n", {.detail = " at 9:00 AM ", .ref = QStringLiteral("r1")});
  ASSERT_EQ(state.history().size(), 1);
  const HistoryEntry& e = *state.history()[0];
  EXPECT_EQ(e.kind, QStringLiteral("done"));
  EXPECT_EQ(e.title, QStringLiteral("Walk the dog"));
  EXPECT_EQ(e.detail, QStringLiteral("at 9:00 AM"));
  EXPECT_EQ(e.ref, QStringLiteral("r1"));
  // Exact equality works because the entry is stamped from the fixture's clock, which moves only
  // when a test moves it.
  EXPECT_EQ(e.at, f.time.now());
  EXPECT_EQ(e.device, AppState::deviceName());
  // Without the notify option nothing is announced during the call; the signal waits for the next
  // turn of the event loop.
  EXPECT_EQ(f.notifications, 0);

  // A detail alone is enough for an entry. The new one lands at index 0, since history is kept
  // newest first.
  state.log("added", "", {.detail = "only a detail"});
  EXPECT_EQ(state.history().size(), 2);
  EXPECT_EQ(state.history()[0]->detail, QStringLiteral("only a detail"));
}

TEST(AppStateChanges, LogKeepsTheNewest30000Entries) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const Time t = f.time.now();
  // Fills history exactly to the limit, newest first. Entry i is i + 1 seconds old and titled i,
  // so a title tells its place. The oldest is little more than eight hours old, so it is the count
  // and not the age that pushes it out.
  seed(state, Collection::history, [&](StateData& data) {
    for (int i = 0; i < AppState::kHistoryLimit; ++i)
      data.history.append(std::make_shared<const HistoryEntry>(
          HistoryEntry{.at = t - seconds(i + 1), .kind = QStringLiteral("done"), .title = QString::number(i)}));
  }, quietly);

  state.log("done", "newest");

  ASSERT_EQ(state.history().size(), AppState::kHistoryLimit);
  EXPECT_EQ(state.history().first()->title, QStringLiteral("newest"));
  // Titles ran from 0 to the limit minus 1. One new entry pushes out the last of them, so with
  // 30000 the oldest left is 29998.
  EXPECT_EQ(state.history().last()->title, QString::number(AppState::kHistoryLimit - 2));
}

TEST(AppStateChanges, LogDropsEntriesOlderThanHistoryKeepDays) {
  // Zero means that no entry is dropped for its age.
  for (const int keepDays : {0, 7}) {
    SCOPED_TRACE(keepDays);
    StateFixture f;
    AppState& state = loadUnseeded(f);
    const Time t = f.time.now();
    seed(state, Collection::settings | Collection::history, [&](StateData& data) {
      data.settings->historyKeepDays = keepDays;
      // The ages lie on both sides of the seven-day edge, one of them a single second past it. The
      // Duration casts give the list one element type, which the loop needs.
      for (const Duration age : {Duration(days(30)), Duration(days(7) + seconds(1)), Duration(days(7)), Duration(days(1))})
        data.history.append(std::make_shared<const HistoryEntry>(
            HistoryEntry{.at = t - age, .kind = QStringLiteral("done"), .title = QStringLiteral("old")}));
    }, quietly);

    state.log("done", "new");

    // With 0, the four old entries and the new one stay, making 5. With 7, the entries of 30 days
    // and of 7 days and 1 second go, while the one of exactly 7 days is kept, making 3.
    EXPECT_EQ(state.history().size(), keepDays == 0 ? 5 : 3);
  }
}

TEST(AppStateChanges, ClearHistoryEmptiesAndSaves) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  state.log("done", "Walk");
  state.clearHistory();
  EXPECT_TRUE(state.history().isEmpty());
  f.flush();
  // The document must be written as an empty list; otherwise the old entries would return at the
  // next load.
  EXPECT_EQ(f.document("history"), Json::array());
}

TEST(AppStateChanges, EditIsDueOncePer900Seconds) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // A true answer also starts the waiting time for that id. Each id has its own, so "b" is due
  // although "a" was just accepted.
  EXPECT_TRUE(internals(state).editDue("a"));
  EXPECT_TRUE(internals(state).editDue("b"));
  f.time.advance(seconds(899));
  EXPECT_FALSE(internals(state).editDue("a"));
  // Now 900 seconds after the first call. That it is due shows that the refused question at 899
  // seconds did not restart the wait.
  f.time.advance(seconds(1));
  EXPECT_TRUE(internals(state).editDue("a"));
  EXPECT_FALSE(internals(state).editDue("a"));
}

TEST(AppStateChanges, HmIsTheTwelveHourTimeOfDay) {
  // Midnight and noon are the edges: hour 0 and hour 12 are both written as 12, with AM and PM
  // telling them apart. Minutes keep two digits, hours do not.
  const std::vector<std::pair<std::pair<int, int>, const char*>> cases{
      {{0, 0}, "12:00 AM"}, {{9, 5}, "9:05 AM"},    {{11, 59}, "11:59 AM"},
      {{12, 30}, "12:30 PM"}, {{12, 59}, "12:59 PM"}, {{23, 7}, "11:07 PM"},
  };
  for (const auto& [hm, text] : cases)
    EXPECT_EQ(AppState::hm(Time::fromLocal(2026, 3, 29, hm.first, hm.second)), QString::fromUtf8(text));
}

// ─── Welcome items ──────────────────────────────────────────────────────────

TEST(AppStateChanges, RemoveUntouchedWelcomeKeepsEditedItems) {
  StateFixture f;
  AppState& state = f.load();
  ASSERT_EQ(state.reminders().size(), 2);
  // Moves the clock on, so that a change made now can be told apart from the items' creation.
  f.time.advance(seconds(10));
  seed(state, Collection::reminders, [&](StateData& data) {
    // Touches the second welcome reminder, which then counts as edited and has to stay.
    data.reminders[1]->touch();
    data.reminders.append(std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Mine")}));
  }, quietly);

  state.removeUntouchedWelcome();

  QStringList titles;
  for (const ReminderPtr& r : state.reminders()) titles.append(r->title);
  // "Mine" was never touched either, but it is no welcome item, so being unedited is not enough to
  // be removed.
  EXPECT_EQ(titles, (QStringList{"Try a persistent alert", "Mine"}));
  EXPECT_TRUE(state.notes().isEmpty());
  EXPECT_EQ(f.notifications, 1);

  // Nothing is left to remove, so the second call must stay silent and the count remains 1.
  state.removeUntouchedWelcome();
  EXPECT_EQ(f.notifications, 1);
}

// ─── Start and the clock tick ───────────────────────────────────────────────

TEST(AppStateChanges, TickNotifiesEveryMinuteAndStartTwiceKeepsOneTick) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  state.start();
  state.start();
  f.time.advance(minutes(3));
  // Three minutes give three ticks. If the second start had added another timer, there would be
  // six.
  EXPECT_EQ(f.notifications, 3);
  // The tick is remembered as whole minutes since the epoch: milliseconds divided by 60000.
  EXPECT_EQ(internals(state).lastTickMinute(), f.time.now().ms() / 60000);
}

TEST(AppStateChanges, AClockJumpOfMoreThanTwoMinutesMeansCatchUp) {
  const std::int64_t m = 29'000'000;
  // A last minute of 0 means no tick has happened yet, so the huge difference is not a jump.
  EXPECT_FALSE(AppStateInternals::clockJumped(0, m));
  EXPECT_FALSE(AppStateInternals::clockJumped(m, m + 1));
  EXPECT_FALSE(AppStateInternals::clockJumped(m, m + 2));
  // The distance counts in both directions: two minutes back is still ordinary, as two minutes
  // forward is.
  EXPECT_FALSE(AppStateInternals::clockJumped(m, m - 2));
  EXPECT_TRUE(AppStateInternals::clockJumped(m, m + 3));
  EXPECT_TRUE(AppStateInternals::clockJumped(m, m + 5));
  EXPECT_TRUE(AppStateInternals::clockJumped(m, m - 5));
}

TEST(AppStateChanges, ATickAfterSleepReplansWhileAnOrdinaryTickDoesNot) {
  // Re-planning replaces the alert timer; nothing is planned here, so a timer
  // that survives a tick shows the tick did not re-plan.
  for (const auto& [gap, replans] : {std::pair{minutes(1), false}, std::pair{minutes(5), true}}) {
    SCOPED_TRACE(gap.count());
    StateFixture f;
    AppState& state = loadUnseeded(f);
    state.start();
    f.time.advance(minutes(1));  // the first tick sets the minute
    // A marker that does nothing and is set far enough ahead not to fire during the test, so it
    // can only stop if something replaces it.
    internals(state).alertTimer().start(hours(6), [] {});

    // The jump and the minute after it add up to the gap. For 5 that is 4 + 1 minutes between
    // ticks, more than the two allowed; for 1 the jump is zero and the tick is an ordinary one.
    f.time.jumpClock(gap - minutes(1));  // the machine slept; timers did not see it
    f.time.advance(minutes(1));
    EXPECT_EQ(internals(state).alertTimer().isActive(), !replans);
    // The minute is brought up to date in both cases; if it stayed behind after a jump, the next
    // tick would look like a jump again.
    EXPECT_EQ(internals(state).lastTickMinute(), f.time.now().ms() / 60000);
  }
}

}  // namespace
