// test-zones: UTC Europe/Berlin America/New_York
#include "core/alerts/alert_key.h"
#include "support/app_state_internals.h"
#include "support/alert_fixture.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;
using namespace Qt::StringLiterals;

namespace {

// Follows saved items from planning to firing. Reminders, events, briefings and snoozed copies are
// put into the state, replan() raises what is due and arms one timer for the next alert, and
// moving the clock lets it expire. Passing true asks for a catch-up, which looks further back for
// alerts that passed unseen.
class RescheduleTest : public AlertFixture {
 protected:
  // The due time is the moment the item counts as due, so an all-day reminder needs nine o'clock
  // of its day here, not midnight.
  QString key(const QString& id, Time due, int offset) { return reminderAlertKey(id, due, offset); }
};

TEST_F(RescheduleTest, NothingIsPlannedBeforeLoading) {
  // A second state on the same store that is never loaded. Its reminder is due right now, so it
  // would fire if planning ran.
  AppState unloaded(f.store);
  seed(unloaded, Collection::reminders, [&](StateData& data) {
    data.reminders.append(std::make_shared<Reminder>(Reminder{.due = now(), .offsets = QList<int>{0}}));
  }, quietly);
  unloaded.reschedule(true);
  EXPECT_TRUE(unloaded.active().isEmpty());
  EXPECT_TRUE(unloaded.alertState().fired.empty());
  EXPECT_FALSE(internals(unloaded).alertTimer().isActive());
}

TEST_F(RescheduleTest, AlertFiresWhenItsTimerExpires) {
  const Time due = now() + minutes(30);
  addReminder(u"a"_s, due, {15, 0});
  replan();
  // The timer is set for the nearest alert, the 15-minute warning: 30 - 15 = 15 minutes from now.
  EXPECT_EQ(alertTimerIn(), minutes(15));
  advance(minutes(15) - microseconds(1));
  EXPECT_TRUE(state.active().isEmpty());
  advance(microseconds(1));
  EXPECT_EQ(activeKeys(), QStringList{key(u"a"_s, due, 15)});
  EXPECT_FALSE(state.active().first()->missed);
  // The record maps the key to the time of firing. Each offset has a key of its own, so the
  // warning does not block the alert at the due time.
  EXPECT_EQ(state.alertState().fired.at(key(u"a"_s, due, 15)), now().ms());
  advance(minutes(15));
  // The due-time alert replaces the warning of the same item.
  EXPECT_EQ(activeKeys(), QStringList{key(u"a"_s, due, 0)});
  EXPECT_EQ(historyLines(), (QStringList{"alert: a", "alert: a"}));
}

TEST_F(RescheduleTest, CatchUpFiresOnlyTheLatestAlertOfEachItemAsMissed) {
  // Asleep for 5 hours: both alerts of "a" and the one of "b" fell due meanwhile.
  const Time dueA = now() - hours(4);
  const Time dueB = now() - hours(3);
  addReminder(u"a"_s, dueA, {15, 0});
  addReminder(u"b"_s, dueB, {0});
  withSettings([](Settings& s) { s.missedAlerts = true; });
  replan(true);

  EXPECT_EQ(activeKeys(), (QStringList{key(u"b"_s, dueB, 0), key(u"a"_s, dueA, 0)}));
  for (const auto& a : state.active()) EXPECT_TRUE(a->missed);
  // Two alerts are raised but three are recorded: the warning of "a", 4 h 15 min old, is
  // superseded by its due alert and marked as fired without being shown.
  EXPECT_EQ(state.alertState().fired.size(), 3u);
  EXPECT_TRUE(state.alertState().fired.contains(key(u"a"_s, dueA, 15)));
  // Firing goes from the oldest to the newest, so the history starts with "a" while the active
  // list, newest first, starts with "b".
  EXPECT_EQ(historyLines(), (QStringList{"missed: a", "missed: b"}));
}

TEST_F(RescheduleTest, CatchUpLooksBackSixHoursOnlyWithMissedAlertsOn) {
  addReminder(u"five"_s, now() - hours(5), {0});
  addReminder(u"seven"_s, now() - hours(7), {0});
  addReminder(u"recent"_s, now() - minutes(1), {0});

  withSettings([](Settings& s) { s.missedAlerts = false; });
  replan(true);
  // The clock stands still in this test, so due times computed again from now() give the same
  // keys.
  EXPECT_EQ(activeKeys(), QStringList{key(u"recent"_s, now() - minutes(1), 0)});

  withSettings([](Settings& s) { s.missedAlerts = true; });
  replan(true);
  // The order shows that "recent" was not fired twice: a second firing would have moved it to the
  // front, ahead of the older "five".
  EXPECT_EQ(activeKeys(), (QStringList{key(u"five"_s, now() - hours(5), 0), key(u"recent"_s, now() - minutes(1), 0)}));
  EXPECT_FALSE(state.alertState().fired.contains(key(u"seven"_s, now() - hours(7), 0)));

  // Without catch-up the look-back is two minutes even with missed alerts on.
  addReminder(u"three"_s, now() - minutes(3), {0});
  replan();
  EXPECT_FALSE(state.alertState().fired.contains(key(u"three"_s, now() - minutes(3), 0)));
}

TEST_F(RescheduleTest, MissedFromThreeWholeMinutesLate) {
  withSettings([](Settings& s) { s.missedAlerts = true; });
  const Time late300 = now() - minutes(3);
  // Lateness is cut to whole minutes. One microsecond short of three minutes counts as 2 and fires
  // as a normal alert; exactly three counts as missed. Both are older than the two-minute
  // look-back, so the catch-up is needed to raise them.
  const Time late259 = now() - minutes(2) - seconds(59) - microseconds(999'999);
  addReminder(u"x"_s, late300, {0});
  addReminder(u"y"_s, late259, {0});
  replan(true);
  ASSERT_EQ(state.active().size(), 2);
  EXPECT_EQ(state.active()[0]->alert.refId, "y");
  EXPECT_FALSE(state.active()[0]->missed);
  EXPECT_EQ(state.active()[1]->alert.refId, "x");
  EXPECT_TRUE(state.active()[1]->missed);
  EXPECT_EQ(historyLines(), (QStringList{"missed: x", "alert: y"}));
}

TEST_F(RescheduleTest, AlertsDueTogetherForDifferentItemsFireSideBySide) {
  const Time due = now() + minutes(5);
  addReminder(u"p"_s, due, {0});
  addReminder(u"q"_s, due, {0});
  replan();
  advance(minutes(5));
  EXPECT_EQ(activeKeys(), (QStringList{key(u"q"_s, due, 0), key(u"p"_s, due, 0)}));
}

TEST_F(RescheduleTest, TheTimerWaitsAtMostTwelveHours) {
  const Time due = now() + hours(20);
  addReminder(u"far"_s, due, {0});
  replan();
  // The wait is min(20, 12) = 12 hours, which leaves 8 for the second round.
  EXPECT_EQ(alertTimerIn(), hours(12));
  advance(hours(12));
  // Its expiry only re-planned, and waits for the rest.
  EXPECT_TRUE(state.active().isEmpty());
  EXPECT_EQ(alertTimerIn(), hours(8));
  advance(hours(8));
  EXPECT_EQ(activeKeys(), QStringList{key(u"far"_s, due, 0)});
}

TEST_F(RescheduleTest, NoTimerWithoutAFutureAlertInTheHorizon) {
  addReminder(u"beyond"_s, now() + days(9), {0});
  replan();
  EXPECT_FALSE(internals(state).alertTimer().isActive());
  // A later change re-plans: a 2-day warning now lies inside the 8 days.
  seed(state, Collection::reminders, [&](StateData& data) {
    // 2880 minutes are two days, so the warning for a due time nine days away falls on day seven.
    data.reminders.first()->offsets = QList<int>{2880};
  }, quietly);
  replan();
  EXPECT_TRUE(internals(state).alertTimer().isActive());
}

TEST_F(RescheduleTest, AllDayReminderAtNineAndAllDayEventAtEight) {
  const Time day = Time::fromLocal(2026, 12, 17);
  addReminder(u"bin"_s, day, {0}, Reminder{.allDay = true});
  seed(state, Collection::events, [&](StateData& data) {
    data.events.append(std::make_shared<CalendarEvent>(
        CalendarEvent{.id = u"fair"_s, .title = u"Fair"_s, .start = day, .end = day + hours(24), .allDay = true}));
  }, quietly);
  // All-day events ignore these offsets: the key expected below ends in 0, and the alert comes at
  // eight.
  withSettings([](Settings& s) { s.eventOffsets = {60, 15}; });
  replan();
  advance(Time::fromLocal(2026, 12, 17, 8, 0) - now());
  // The event's key keeps its start at midnight although it fires at eight. The reminder's key
  // holds nine o'clock, the time it fires.
  EXPECT_EQ(activeKeys(), QStringList{"e:fair@" + QString::number(day.ms()) + ":0"});
  advance(hours(1));
  EXPECT_EQ(activeKeys().first(), key(u"bin"_s, Time::fromLocal(2026, 12, 17, 9, 0), 0));
}

TEST_F(RescheduleTest, FiredSnoozedCopyLeavesTheListAndTheDocument) {
  const PlannedAlert copy{.key = u"r:a:1:0|z"_s + QString::number((now() + minutes(10)).ms()),
                          .fireAt = now() + minutes(10), .refId = u"a"_s, .title = u"Again"_s};
  // Snoozed copies live in the alert state and not with the reminders, so no reminder "a" has to
  // exist for this one to fire.
  internals(state).alertState().snoozed.append(copy);
  replan();
  advance(minutes(10));
  EXPECT_EQ(activeKeys(), QStringList{copy.key});
  EXPECT_TRUE(state.alertState().snoozed.isEmpty());
  // Pending changes must reach the store before the document is read back.
  f.flush();
  const Json doc = f.document(u"alertstate"_s);
  EXPECT_EQ(doc["snoozed"], Json::array());
  EXPECT_TRUE(doc["fired"].contains(toUtf8(copy.key)));
}

TEST_F(RescheduleTest, StaleSnoozedCopyFiresAsMissedOnCatchUp) {
  withSettings([](Settings& s) { s.missedAlerts = true; });
  const PlannedAlert copy{.key = u"r:a:1:0|z1"_s, .fireAt = now() - days(2), .refId = u"a"_s, .title = u"Old"_s};
  internals(state).alertState().snoozed.append(copy);
  replan();
  // An ordinary replan neither fires nor drops an old copy, so a later catch-up can still deal
  // with it.
  EXPECT_TRUE(state.active().isEmpty());
  EXPECT_EQ(state.alertState().snoozed.size(), 1);
  replan(true);
  ASSERT_EQ(activeKeys(), QStringList{copy.key});
  // The copy is two days old, far beyond the six hours that limit reminders, and is still raised.
  EXPECT_TRUE(state.active().first()->missed);
  EXPECT_TRUE(state.alertState().snoozed.isEmpty());
}

TEST_F(RescheduleTest, StaleSnoozedCopyIsDroppedWithMissedAlertsOff) {
  withSettings([](Settings& s) { s.missedAlerts = false; });
  internals(state).alertState().snoozed.append(PlannedAlert{.key = u"r:a:1:0|z1"_s, .fireAt = now() - hours(1), .refId = u"a"_s});
  // With missed alerts off, catch-up discards the copy without raising it, and the removal is
  // saved as well.
  replan(true);
  EXPECT_TRUE(state.active().isEmpty());
  EXPECT_TRUE(state.alertState().snoozed.isEmpty());
  f.flush();
  EXPECT_EQ(f.document(u"alertstate"_s)["snoozed"], Json::array());
}

TEST_F(RescheduleTest, DoneEventOccurrenceRaisesNoAlert) {
  const Time start = now() + hours(1);
  seed(state, Collection::events, [&](StateData& data) {
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = u"ev"_s, .start = start, .end = start}));
  }, quietly);
  withSettings([](Settings& s) { s.eventOffsets = {0}; });
  // A done occurrence is named by the event id and its start in milliseconds. The zero offset
  // above would raise an alert at the start, so the silence comes from this mark.
  internals(state).alertState().doneOcc.insert(u"ev@"_s + QString::number(start.ms()));
  replan();
  advance(hours(1));
  EXPECT_TRUE(state.active().isEmpty());
}

TEST_F(RescheduleTest, FiredRecordsArePrunedDaily) {
  internals(state).alertState().fired[u"r:old:1:0"_s] = now().ms();
  internals(state).alertState().doneOcc.insert(u"ev@"_s + QString::number(now().ms()));
  replan();
  advance(days(10));
  EXPECT_TRUE(state.alertState().fired.contains(u"r:old:1:0"_s));
  // Records are kept at ten days and gone at eleven. The clock alone brings this about, with no
  // replan() in between. A done occurrence has no time stored beside it, just the one in its key.
  advance(days(1));
  EXPECT_FALSE(state.alertState().fired.contains(u"r:old:1:0"_s));
  EXPECT_TRUE(state.alertState().doneOcc.empty());
}

TEST_F(RescheduleTest, InfoAlertsAreNotRecordedAsFired) {
  state.fireInfo(u"mail42"_s, u"New mail"_s, u"From Ann"_s);
  EXPECT_EQ(activeKeys(), QStringList{u"i:mail42:0"_s});
  EXPECT_TRUE(state.alertState().fired.empty());
  EXPECT_TRUE(historyLines().isEmpty());
}

TEST_F(RescheduleTest, BriefingFiresAtItsTimeOfDay) {
  withSettings([](Settings& s) {
    s.morningBriefing = true;
    // The time of day is in minutes after midnight, so 600 is ten o'clock.
    s.morningBriefingAt = 10 * 60;
  });
  replan();
  advance(Time::fromLocal(2026, 12, 16, 10, 0) - now());
  ASSERT_EQ(state.active().size(), 1);
  const PlannedAlert& a = state.active().first()->alert;
  // The key uses the local midnight of the day, not the briefing's time, so moving the briefing
  // within a day leaves its key unchanged.
  EXPECT_EQ(a.key, "b:" + QString::number(Time::fromLocal(2026, 12, 16).ms()));
  EXPECT_EQ(a.title, "Your day");
  EXPECT_EQ(a.profileId, "p_gentle");
}

}  // namespace
