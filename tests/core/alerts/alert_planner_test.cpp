// test-zones: UTC Europe/Berlin America/New_York
#include "core/alerts/alert_planner.h"

#include "support/fake_time.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using namespace mp::test;
using namespace Qt::StringLiterals;

namespace {

// The collections planning reads, filled per test.
class PlannerTest : public testing::Test {
 protected:
  // Declared first so that the fake clock is in place before the other members are made. In every
  // test now() is noon on 10 March 2026, local time.
  FakeTime _ft{Time::fromLocal(2026, 3, 10, 12, 0)};
  QList<ReminderPtr> reminders;
  QList<ReminderListPtr> lists{std::make_shared<ReminderList>(ReminderList{.id = u"inbox"_s, .color = 0xff000001}),
                               std::make_shared<ReminderList>(ReminderList{.id = u"work"_s, .color = 0xff000002})};
  QList<CalendarSourcePtr> sources{std::make_shared<CalendarSource>(CalendarSource{.id = u"local"_s, .color = 0xff0000aa})};
  QList<CalendarEventPtr> events;
  // Each entry is the event's id, "@" and the start of the occurrence in milliseconds.
  std::set<QString> doneOcc;
  QList<PlannedAlert> snoozed;
  Settings settings;

  // The reference points into the list, so it may be invalid after the next add.
  ReminderPtr& add(Reminder r) { return reminders.emplace_back(std::make_shared<Reminder>(std::move(r))); }
  CalendarEventPtr& add(CalendarEvent e) { return events.emplace_back(std::make_shared<CalendarEvent>(std::move(e))); }

  // Without notBefore the plan also holds alerts that fire before its start; span only limits how
  // far ahead it reaches.
  QList<PlannedAlert> plan(Time from, Duration span, std::optional<Time> notBefore = std::nullopt,
                           std::function<QString(Time)> briefingText = {}) {
    const AlertPlanInput input{.reminders = reminders, .lists = lists, .sources = sources, .events = events,
                               .doneOcc = doneOcc, .snoozed = snoozed, .settings = settings,
                               .briefingText = std::move(briefingText)};
    const std::vector<PlannedAlert> plan = planAlerts(input, from, span, notBefore);
    return QList<PlannedAlert>(plan.begin(), plan.end());
  }
  QList<PlannedAlert> planWeek() { return plan(now(), days(7)); }
  static QStringList keys(const QList<PlannedAlert>& alerts) {
    QStringList out;
    for (const auto& a : alerts) out << a.key;
    return out;
  }
  static QString ms(Time t) { return QString::number(t.ms()); }
};

TEST_F(PlannerTest, ReminderOffsetsOwnDefaultOrNone) {
  const Time due = Time::fromLocal(2026, 3, 11, 15, 30);
  // An own list of offsets wins, an empty list means no alert at all, and a missing one falls back
  // to the defaults. For the task that is the 10 minutes from the settings, for the bill its
  // kind's own 3 days, 1 day and 0 minutes.
  add({.id = u"own"_s, .due = due, .offsets = QList<int>{60, 0}});
  add({.id = u"none"_s, .due = due, .offsets = QList<int>{}});
  add({.id = u"task"_s, .due = due});
  add({.id = u"bill"_s, .due = due, .kind = ItemKind::bill});
  settings.defaultOffsets = {10};

  const QString d = ms(due);
  // Sorted by fire time. The bill's 4320 minutes reach back to 8 March, before now, and the alert
  // is still listed. The last two fire together and keep the order in which the reminders were
  // added.
  EXPECT_EQ(keys(planWeek()), (QStringList{"r:bill:" + d + ":4320", "r:bill:" + d + ":1440", "r:own:" + d + ":60",
                                           "r:task:" + d + ":10", "r:own:" + d + ":0", "r:bill:" + d + ":0"}));
}

TEST_F(PlannerTest, ReminderAlertCarriesItsFields) {
  const Time due = Time::fromLocal(2026, 3, 11, 15, 30);
  add({.id = u"a"_s, .title = u"Call Ann"_s, .notes = u"about the lease"_s, .due = due, .listId = u"work"_s,
       .priority = Priority::urgent, .offsets = QList<int>{15}});
  add({.id = u"b"_s, .due = due, .listId = u"gone"_s, .color = std::nullopt, .offsets = QList<int>{0},
       .profileId = u"p_loud"_s});
  // A medication takes its subtitle from its dose and not from its notes. The "how" text is blank
  // and adds nothing, not even a separator.
  add({.id = u"c"_s, .notes = u"ignored"_s, .due = due, .color = 0xff123456, .offsets = QList<int>{0},
       .kind = ItemKind::medication, .meta = {{u"dose"_s, u"2 tablets"_s}, {u"how"_s, u"  "_s}}});
  settings.defaultProfileId = u"p_gentle"_s;

  const auto alerts = planWeek();
  ASSERT_EQ(alerts.size(), 3);
  // This one fires 15 minutes before the due time, so it comes first; the other two fire together
  // at the due time, in the order they were added.
  const PlannedAlert& a = alerts[0];
  EXPECT_EQ(a.fireAt, due - minutes(15));
  EXPECT_EQ(a.kind, AlertKind::reminder);
  EXPECT_EQ(a.refId, "a");
  EXPECT_EQ(a.title, "Call Ann");
  EXPECT_EQ(a.subtitle, "about the lease");
  EXPECT_EQ(a.due, due);
  EXPECT_EQ(a.profileId, "p_gentle");
  EXPECT_EQ(a.offsetMinutes, 15);
  EXPECT_TRUE(a.urgent);
  EXPECT_EQ(a.color, 0xff000002u);
  // An unknown list gives the first list's colour.
  EXPECT_EQ(alerts[1].color, 0xff000001u);
  EXPECT_EQ(alerts[1].profileId, "p_loud");
  EXPECT_FALSE(alerts[1].urgent);
  EXPECT_EQ(alerts[2].subtitle, "2 tablets");
  EXPECT_EQ(alerts[2].color, 0xff123456u);
}

TEST_F(PlannerTest, DoneDeletedAndUndatedRemindersAreNotPlanned) {
  const Time due = Time::fromLocal(2026, 3, 11, 9, 0);
  add({.due = due, .done = true});
  add({.due = due, .deleted = true});
  add({.due = std::nullopt});
  EXPECT_TRUE(planWeek().isEmpty());
}

TEST_F(PlannerTest, AllDayReminderAlertsAtNineOnItsDate) {
  // Clocks in Berlin go forward on 29 March 2026, so nine o'clock there is only eight hours after
  // midnight. Adding nine hours to the date would alert at 10:00.
  add({.id = u"d"_s, .due = Time::fromLocal(2026, 3, 29), .allDay = true, .offsets = QList<int>{0, 1440}});
  const Time nine = Time::fromLocal(2026, 3, 29, 9, 0);
  // The week ends at noon on 17 March, and even the day-before alert isn't due until the 28th.
  const auto alerts = planWeek();
  ASSERT_EQ(alerts.size(), 0);  // the 29th lies beyond the week
  const auto later = plan(now(), days(30));
  ASSERT_EQ(later.size(), 2);
  // The key carries nine o'clock, the time the alert counts from, and not the midnight stored in
  // the reminder.
  EXPECT_EQ(later[0].key, "r:d:" + ms(nine) + ":1440");
  EXPECT_EQ(later[0].fireAt, nine - minutes(1440));
  EXPECT_EQ(later[1].key, "r:d:" + ms(nine) + ":0");
  EXPECT_EQ(later[1].fireAt, nine);
  EXPECT_EQ(later[1].due, nine);
}

TEST_F(PlannerTest, EventOffsetsAndAllDayEventsAtEight) {
  settings.eventOffsets = {30, 5};
  const Time start = Time::fromLocal(2026, 3, 11, 14, 0);
  add({.id = u"meet"_s, .title = u"Standup"_s, .start = start, .end = start + hours(1), .location = u"Room 4"_s});
  const Time day = Time::fromLocal(2026, 3, 12);
  add({.id = u"trip"_s, .start = day, .end = day + hours(24), .allDay = true});

  const auto alerts = planWeek();
  EXPECT_EQ(keys(alerts), (QStringList{"e:meet@" + ms(start) + ":30", "e:meet@" + ms(start) + ":5",
                                       "e:trip@" + ms(day) + ":0"}));
  EXPECT_EQ(alerts[0].fireAt, start - minutes(30));
  EXPECT_EQ(alerts[0].kind, AlertKind::event);
  EXPECT_EQ(alerts[0].refId, "meet");
  EXPECT_EQ(alerts[0].subtitle, "Room 4");
  EXPECT_EQ(alerts[0].due, start);
  EXPECT_EQ(alerts[0].profileId, settings.eventProfileId);
  // Neither event names a source, yet the colour is that of "local", so an event belongs to that
  // source by default.
  EXPECT_EQ(alerts[0].color, 0xff0000aau);
  // Once, at 08:00 of its date, whatever the event offsets; the key keeps the real start.
  EXPECT_EQ(alerts[2].fireAt, Time::fromLocal(2026, 3, 12, 8, 0));
  EXPECT_EQ(alerts[2].due, Time::fromLocal(2026, 3, 12, 8, 0));
  EXPECT_EQ(alerts[2].offsetMinutes, 0);
}

TEST_F(PlannerTest, RepeatingEventsDoneOccurrencesAndSourcesWithoutAlerts) {
  settings.eventOffsets = {0};
  const Time start = Time::fromLocal(2026, 3, 1, 18, 0);
  // Starts on 1 March, well before the plan. Clocks in New York change on 8 March, so the evening
  // alerts below also show that the event repeats at 18:00 local time and not every 24 hours.
  add({.id = u"gym"_s, .start = start, .end = start + hours(1), .repeat = {.freq = RepeatFreq::daily}});
  const Time second = Time::fromLocal(2026, 3, 11, 18, 0);
  // The plan runs from noon on the 10th to noon on the 13th and holds three evenings. Marking the
  // 11th as done removes that one and leaves its neighbours.
  doneOcc.insert(u"gym@"_s + ms(second));
  // Two separate switches: the first source only has its alerts turned off, the second is disabled
  // as a whole. Both keep their events out of the plan.
  sources.append(std::make_shared<CalendarSource>(CalendarSource{.id = u"off"_s, .alerts = false}));
  sources.append(std::make_shared<CalendarSource>(CalendarSource{.id = u"hidden"_s, .enabled = false}));
  // This event and the next start on 11 March at 18:00, inside the plan, so only their sources can
  // keep them out.
  add({.sourceId = u"off"_s, .start = start.addDays(10), .end = start.addDays(10)});
  add({.sourceId = u"hidden"_s, .start = start.addDays(10), .end = start.addDays(10)});

  const auto alerts = plan(now(), days(3));
  EXPECT_EQ(keys(alerts), (QStringList{"e:gym@" + ms(Time::fromLocal(2026, 3, 10, 18, 0)) + ":0",
                                       "e:gym@" + ms(Time::fromLocal(2026, 3, 12, 18, 0)) + ":0"}));
}

TEST_F(PlannerTest, EventsAreExpandedWideEnoughForTheLargestOffset) {
  // A negative offset fires after the start: -10 is ten minutes after it, 120 is two hours before
  // it.
  settings.eventOffsets = {-10, 120};
  // Starts after the plan ends, but its two-hour warning falls inside it.
  const Time start = now() + days(1) + minutes(90);
  add({.id = u"late"_s, .start = start, .end = start});
  // Started before the plan; its alert ten minutes after the start still comes.
  const Time early = now() - hours(5);
  add({.id = u"early"_s, .start = early, .end = early});
  const auto alerts = plan(now(), days(1));
  // The early alerts lie seven hours and 4 hours 50 minutes before now, and are kept because no
  // lower bound is given. The late event warns 23 hours 30 minutes from now; its second alert, at
  // 25 hours 40 minutes, is outside the one-day plan.
  EXPECT_EQ(keys(alerts), (QStringList{"e:early@" + ms(early) + ":120", "e:early@" + ms(early) + ":-10",
                                       "e:late@" + ms(start) + ":120"}));
}

TEST_F(PlannerTest, AHugeEventOffsetLooksAheadAtMostAYear) {
  // A thousand years ahead expanded a daily event 365,000 times on every re-plan.
  settings.eventOffsets = {1000LL * 365 * 24 * 60};
  const Time start = now() + hours(1);
  add({.id = u"daily"_s, .start = start, .end = start + minutes(30), .repeat = {.freq = RepeatFreq::daily}});
  const auto alerts = plan(now(), days(1));
  // Every occurrence would alert about a thousand years before its start, so all that are expanded
  // land in the plan. Their number therefore shows how far the expansion went: about 366 days. The
  // range leaves room for the exact edges.
  EXPECT_GE(alerts.size(), 360);
  EXPECT_LE(alerts.size(), 370);
}

TEST_F(PlannerTest, DailyBriefingsCoverEveryDayOfThePlan) {
  settings.morningBriefing = true;
  // Minutes after midnight, so 450 is 07:30.
  settings.morningBriefingAt = 450;
  QList<Time> asked;
  // The text is asked for with the local midnight of the day it describes, not with the time the
  // briefing fires.
  const auto alerts = plan(now(), days(2), std::nullopt, [&](Time day) {
    asked.append(day);
    return u"1 reminder and 0 events today"_s;
  });
  // Days j = 0 … 3; the last one fires after the plan ends.
  QList<Time> expectedDays{Time::fromLocal(2026, 3, 10), Time::fromLocal(2026, 3, 11), Time::fromLocal(2026, 3, 12)};
  // The plan ends at noon on the 12th, so the briefing at 07:30 that day is the last. The one on
  // the 10th fired before now and is still listed.
  ASSERT_EQ(alerts.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(alerts[i].key, "b:" + ms(expectedDays[i]));
    EXPECT_EQ(alerts[i].fireAt, expectedDays[i] + minutes(450));
    EXPECT_EQ(alerts[i].kind, AlertKind::briefing);
    EXPECT_EQ(alerts[i].refId, "briefing");
    EXPECT_EQ(alerts[i].title, "Your day");
    EXPECT_EQ(alerts[i].subtitle, "1 reminder and 0 events today");
    EXPECT_EQ(alerts[i].due, std::nullopt);
    EXPECT_EQ(alerts[i].profileId, "p_gentle");
  }
  // No text is built for a day whose briefing doesn't make it into the plan.
  EXPECT_EQ(asked, expectedDays);
}

TEST_F(PlannerTest, SnoozedCopiesAreMergedInTimeOrder) {
  add({.id = u"r"_s, .due = now() + hours(2), .offsets = QList<int>{0}});
  // There is no reminder "x". The copy is planned from its own stored fields and comes back
  // unchanged, so it doesn't depend on its item.
  const PlannedAlert copy{.key = u"r:x:1:0|z5"_s, .fireAt = now() + hours(1), .refId = u"x"_s};
  snoozed.append(copy);
  const auto alerts = planWeek();
  ASSERT_EQ(alerts.size(), 2);
  EXPECT_EQ(alerts[0], copy);
  EXPECT_EQ(alerts[1].refId, "r");
}

TEST_F(PlannerTest, EverySnoozedCopyIsPlannedHoweverFarAhead) {
  const PlannedAlert later{.key = u"r:x:1:0|z9d"_s, .fireAt = now() + days(9), .refId = u"x"_s};
  const PlannedAlert past{.key = u"r:y:1:0|z5"_s, .fireAt = now() - hours(1), .refId = u"y"_s};
  snoozed.append(later);
  snoozed.append(past);
  // The first copy fires a day after the eight days end, the other an hour before they begin.
  // Dropping either would lose an alert the user had put off.
  EXPECT_EQ(plan(now(), days(8)), (QList<PlannedAlert>{past, later}));
  // A lower bound still leaves out what fires before it.
  EXPECT_EQ(plan(now(), days(8), now()), QList<PlannedAlert>{later});
}

TEST_F(PlannerTest, PlanHasNoLowerBoundUnlessAsked) {
  const Time due = now() - days(3);
  add({.id = u"old"_s, .due = due, .offsets = QList<int>{0}});
  // Sets no offsets, so the warranty's own warnings apply: 30, 7 and 1 days ahead. With 29 days
  // left, the first of them was due yesterday.
  add({.id = u"warranty"_s, .due = now() + days(29), .kind = ItemKind::warranty});
  add({.id = u"allday"_s, .due = Time::fromLocal(2026, 3, 10), .allDay = true, .offsets = QList<int>{0}});
  // One alert from each reminder: three days ago, yesterday at noon, and this morning at nine.
  EXPECT_EQ(keys(plan(now(), days(1))).size(), 3);
  // The 30-day warning of the warranty falls before now; its 7-day and 1-day ones after the plan.
  EXPECT_EQ(keys(plan(now(), days(1), now() - minutes(2))), QStringList{});
  // Starting at 06:00 with the same lower bound leaves only the alert at nine; the other two fired
  // on earlier days.
  EXPECT_EQ(keys(plan(now() - hours(6), days(1), now() - hours(6))),
            QStringList{"r:allday:" + ms(Time::fromLocal(2026, 3, 10, 9, 0)) + ":0"});
}

}  // namespace
