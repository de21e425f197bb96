// The Today page as a snapshot on a real state with virtual time (Wednesday
// 16 December 2026, 09:00): greeting, day card, timeline, overdue, next days,
// coming up, to-dos and the watch list.
// test-zones: UTC America/New_York
#include "ui/pages/today/today_snapshot.h"

#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// Builds snapshots from a state that the tests fill through short helpers. f comes before state in
// the class because the state is loaded from it.
class TodaySnapshotTest : public testing::Test {
 protected:
  TodaySnapshotTest() : f(dayAt(0, 9)), state(test::loadUnseeded(f)) {}

  ReminderPtr due(const QString& title, Time at, ItemKind kind = ItemKind::task) {
    return hold(state, {.title = title, .due = at, .kind = kind});
  }
  // An all-day reminder is stored as due at midnight of its day, with the flag telling it apart
  // from one really set for 00:00.
  ReminderPtr allDay(const QString& title, int day) {
    return hold(state, {.title = title, .due = dayAt(day, 0), .allDay = true});
  }
  // Puts the event straight into the state's data. An end before now makes an event that is
  // already over.
  void event(const QString& title, Time start, Time end, bool allDay = false) {
    auto e = std::make_shared<CalendarEvent>(CalendarEvent{.title = title, .start = start, .end = end, .allDay = allDay});
    test::seed(state, Collection::events, [&](StateData& d) { d.events.append(e); }, test::quietly);
  }
  // Reads the virtual clock at the time of the call. A snapshot already taken does not follow
  // later changes, so tests call this again after moving the clock or changing an item.
  TodaySnapshot snap() { return todaySnapshot(state, f.time.now()); }

  // A row gets its title from the record it carries: a reminder, an event's occurrence or an
  // upcoming entry. Rows with none of these, such as the day headings among the next days, have a
  // title of their own.
  static QString rowTitle(const TodayRow& r) {
    if (r.reminder) return r.reminder->title;
    if (r.occurrence) return r.occurrence->event.title;
    if (r.upcoming) return r.upcoming->title;
    return r.title;
  }
  // A section that is not there gives an empty list, just like one without rows. Tests that care
  // about the difference compare the section itself with nullptr.
  static QStringList titles(const TodaySnapshot& s, const QString& key) {
    QStringList out;
    if (const TodaySection* section = s.section(key))
      for (qsizetype i = 0; i < section->rowCount(); ++i) out << rowTitle(section->rowAt(i));
    return out;
  }

  test::StateFixture f;
  AppState& state;
};

TEST(TodayGreeting, FollowsTheHour) {
  struct Case {
    int hour, minute;
    const char* greeting;
  };
  // Tries both sides of each change: 4:59 and 5:00, 11:59 and 12:00, 17:59 and 18:00, and the two
  // ends of the day.
  for (const Case c : {Case{0, 0, "Late night"}, Case{4, 59, "Late night"}, Case{5, 0, "Good morning"},
                       Case{11, 59, "Good morning"}, Case{12, 0, "Good afternoon"}, Case{17, 59, "Good afternoon"},
                       Case{18, 0, "Good evening"}, Case{23, 59, "Good evening"}})
    EXPECT_EQ(greetingAt(dayAt(0, c.hour, c.minute)), QString::fromUtf8(c.greeting)) << c.hour << ":" << c.minute;
}

TEST(TodayDayCardText, ReadsTheCounts) {
  struct Case {
    DayCardFacts facts;
    const char* headline;
    const char* detail;
    const char* ring;
    bool tick;
  };
  // The ring shows done out of done plus left: 1 of 2 is 50%, and 1 of 3 is 33%. Overdue items
  // stay out of that sum, or the fifth case would read 25%. With nothing left the ring has no
  // percentage: a dash if nothing was done, a tick if something was.
  const Case cases[] = {
      {{}, "Nothing due today", "Enjoy it, or add something below.", "–", false},
      {{.done = 2}, "All done for today", "Enjoy it, or add something below.", "", true},
      {{.left = 1, .done = 1, .nextUp = QStringLiteral("Call Ann · 3:00 PM")}, "1 thing left today",
       "Next: Call Ann · 3:00 PM", "50%", false},
      {{.left = 3, .overdue = 2}, "3 things left today", "2 overdue items to catch up on", "0%", false},
      {{.left = 2, .done = 1, .overdue = 1}, "2 things left today", "1 overdue item to catch up on", "33%", false},
      {{.left = 1}, "1 thing left today", "No set times left today.", "0%", false},
  };
  // The expected texts hold characters outside ASCII, such as the dash and the middle dot, so they
  // are read as UTF-8.
  for (const Case& c : cases) {
    const DayCardText t = dayCardText(c.facts);
    EXPECT_EQ(t.headline, QString::fromUtf8(c.headline));
    EXPECT_EQ(t.detail, QString::fromUtf8(c.detail));
    EXPECT_EQ(t.ring, QString::fromUtf8(c.ring)) << c.headline;
    EXPECT_EQ(t.tick, c.tick) << c.headline;
  }
}

TEST_F(TodaySnapshotTest, TheDayCardCountsLeftDoneOverdueAndEvents) {
  // One left and one done, "Call Ann" still to come at 15:00.
  due(QStringLiteral("Call Ann"), dayAt(0, 15));
  // Due an hour before now, so it would count as overdue if it were not completed on the next
  // line.
  ReminderPtr early = due(QStringLiteral("Feed the cat"), dayAt(0, 8));
  state.completeReminder(early);
  event(QStringLiteral("Stand-up"), dayAt(0, 10), dayAt(0, 10, 15));
  TodaySnapshot s = snap();
  EXPECT_EQ(s.card.left, 1);
  EXPECT_EQ(s.card.done, 1);
  // Events have a count of their own and do not add to what is left, which stays at 1.
  EXPECT_EQ(s.card.events, 1);
  EXPECT_EQ(s.card.overdue, 0);
  // The event at 10:00 comes before the call.
  EXPECT_EQ(s.card.nextUp, QStringLiteral("Stand-up · 10:00 AM"));
  // The stand-up ended at 10:15, so at 11:00 the next thing up is the call at 15:00.
  f.time.advanceTo(dayAt(0, 11));
  s = snap();
  EXPECT_EQ(s.card.nextUp, QStringLiteral("Call Ann · 3:00 PM"));
  const DayCardText text = dayCardText(s.card);
  EXPECT_EQ(text.headline, QStringLiteral("1 thing left today"));
  EXPECT_EQ(text.detail, QStringLiteral("Next: Call Ann · 3:00 PM"));
  EXPECT_EQ(text.ring, QStringLiteral("50%"));
  // A done reminder stays in the timeline.
  EXPECT_EQ(titles(s, QStringLiteral("today")), (QStringList{"Feed the cat", "Stand-up", "Call Ann"}));
}

TEST_F(TodaySnapshotTest, AllDayItemsLeftAndOverdueOnesReadAsCatchingUp) {
  // These are due at 00:00 today, nine hours before now, yet they count as left and not as
  // overdue: an all-day item lasts through its day.
  for (const char* title : {"Bins", "Passport", "Birthday card"}) allDay(QString::fromUtf8(title), 0);
  allDay(QStringLiteral("Yesterday's all-day"), -1);
  due(QStringLiteral("Last week"), dayAt(-7, 14));
  const TodaySnapshot s = snap();
  EXPECT_EQ(s.card.left, 3);
  EXPECT_EQ(s.card.overdue, 2);
  // None of today's items has a set time, so there is no next one to name and the detail line
  // falls to the overdue count.
  EXPECT_FALSE(s.card.nextUp);
  EXPECT_EQ(dayCardText(s.card).detail, QStringLiteral("2 overdue items to catch up on"));
  // The oldest comes first, here seven days ago ahead of yesterday.
  EXPECT_EQ(titles(s, QStringLiteral("overdue")), (QStringList{"Last week", "Yesterday's all-day"}));
  // Both overdue reminders are also offered as ones that can be moved.
  EXPECT_EQ(s.section(QStringLiteral("overdue"))->movable.size(), 2);
}

TEST_F(TodaySnapshotTest, ARoutineFinishedTodayCountsAsDoneButStaysInItsOwnSection) {
  // Completing a repeating reminder moves its due time on instead of marking it done, from 07:00
  // today to 07:00 tomorrow. The day card must still count it as done today.
  ReminderPtr routine = hold(state, {.title = QStringLiteral("Morning stretch"),
                                     .due = dayAt(0, 7),
                                     .repeat = {.freq = RepeatFreq::daily},
                                     .kind = ItemKind::routine});
  // Due later today, but a project belongs to its own section, so it neither adds to the items
  // left nor fills the today list.
  due(QStringLiteral("Ship the parcel"), dayAt(0, 16), ItemKind::project);
  due(QStringLiteral("Pills"), dayAt(-1, 8), ItemKind::medication);
  state.completeReminder(routine);
  ASSERT_FALSE(routine->done) << "a daily routine rolls on";
  ASSERT_EQ(*routine->due, dayAt(1, 7));
  const TodaySnapshot s = snap();
  EXPECT_EQ(s.card.done, 1);
  EXPECT_EQ(s.card.left, 0);
  EXPECT_EQ(s.card.overdue, 0) << "medications are not overdue items";
  // The today section stays when it has nothing to list and shows a hint, whereas the overdue
  // section goes away.
  EXPECT_TRUE(s.section(QStringLiteral("today"))->emptyHint);
  EXPECT_EQ(s.section(QStringLiteral("overdue")), nullptr);
  // The next days keep every kind.
  EXPECT_EQ(titles(s, QStringLiteral("nextDays")), (QStringList{"Tomorrow", "Morning stretch"}));
  // The sections other parts draw keep their places.
  for (const char* key : {"projects", "medications", "routines", "shopping", "phone"}) {
    // These sections are present even without content, marked as slots, so that their place in the
    // page's order is held.
    const TodaySection* place = s.section(QString::fromUtf8(key));
    ASSERT_NE(place, nullptr) << key;
    EXPECT_TRUE(place->slot);
  }
}

TEST_F(TodaySnapshotTest, AllDayEntriesLeadAndAnEventBegunEarlierSortsAtMidnight) {
  event(QStringLiteral("Early call"), dayAt(0, 0, 30), dayAt(0, 1));
  // Began at 14:00 yesterday and runs until noon, so it sorts as if it began at 00:00 today:
  // before the 00:30 call, but after the all-day entry.
  event(QStringLiteral("Conference"), dayAt(-1, 14), dayAt(0, 12));
  due(QStringLiteral("Lunch"), dayAt(0, 12, 30));
  allDay(QStringLiteral("Bins"), 0);
  const TodaySnapshot s = snap();
  EXPECT_EQ(titles(s, QStringLiteral("today")), (QStringList{"Bins", "Conference", "Early call", "Lunch"}));
}

TEST_F(TodaySnapshotTest, TheNextDaysListEventsThenRemindersAndHideComingUp) {
  due(QStringLiteral("Dentist"), dayAt(2, 9));
  ReminderPtr done = due(QStringLiteral("Already done"), dayAt(2, 8));
  // Sets the flag on the held record itself, without going through completeReminder. A done
  // reminder is left out of the next days.
  done->done = true;
  event(QStringLiteral("Dinner"), dayAt(2, 19), dayAt(2, 21));
  due(QStringLiteral("Far away"), dayAt(20, 9));
  const TodaySnapshot s = snap();
  // Two days after Wednesday is Friday. Dinner at 19:00 comes ahead of the dentist at 09:00
  // because a day lists its events before its reminders.
  EXPECT_EQ(titles(s, QStringLiteral("nextDays")), (QStringList{"Friday", "Dinner", "Dentist"}));
  EXPECT_EQ(s.section(QStringLiteral("comingUp")), nullptr);
}

TEST_F(TodaySnapshotTest, ComingUpShowsOnlyWhenTheNextSixDaysAreEmpty) {
  // Day six is the last of the next days, so this one reminder is enough to hide the coming up
  // section until it is deleted.
  ReminderPtr six = due(QStringLiteral("Day six"), dayAt(6, 9));
  due(QStringLiteral("Day seven"), dayAt(7, 9));
  due(QStringLiteral("Day eight"), dayAt(8, 9));
  due(QStringLiteral("Day nine"), dayAt(9, 9));
  due(QStringLiteral("Day ten"), dayAt(10, 9));
  due(QStringLiteral("Beyond sixty days"), dayAt(70, 9));
  EXPECT_EQ(snap().section(QStringLiteral("comingUp")), nullptr);
  state.deleteReminder(six);
  const TodaySnapshot s = snap();
  EXPECT_EQ(s.section(QStringLiteral("nextDays")), nullptr);
  // The list stops after the three nearest, so day ten is not shown.
  EXPECT_EQ(titles(s, QStringLiteral("comingUp")), (QStringList{"Day seven", "Day eight", "Day nine"}));
}

TEST_F(TodaySnapshotTest, TheTodoListDropsFollowUpsAndShowsTwelveOfItsCount) {
  for (int i = 0; i < 13; ++i) hold(state, {.title = QStringLiteral("Todo %1").arg(i), .createdAt = dayAt(-20 + i, 9)});
  hold(state, {.title = QStringLiteral("Chase the plumber"), .kind = ItemKind::followup});
  const TodaySnapshot s = snap();
  const TodaySection* todo = s.section(QStringLiteral("todo"));
  ASSERT_NE(todo, nullptr);
  EXPECT_EQ(todo->rows.size(), 12);
  // The count tells how many to-dos there are, not how many rows are shown, and it leaves out the
  // follow-up.
  EXPECT_EQ(todo->count, QStringLiteral("13"));
  EXPECT_EQ(rowTitle(todo->rows.front()), QStringLiteral("Todo 12")) << "newest first";
  EXPECT_FALSE(titles(s, QStringLiteral("todo")).contains(QStringLiteral("Chase the plumber")));
  EXPECT_TRUE(titles(s, QStringLiteral("watch")).contains(QStringLiteral("Chase the plumber")));
}

TEST_F(TodaySnapshotTest, TheWatchListTakesFollowUpsAnyTimeAndBillsWithinSixtyDays) {
  // A follow-up is listed however far off it is, while a bill, renewal or warranty has to fall
  // within sixty days: 59 is in, 61 is out.
  due(QStringLiteral("Follow up next year"), dayAt(365, 9), ItemKind::followup);
  due(QStringLiteral("Bill in 61 days"), dayAt(61, 9), ItemKind::bill);
  due(QStringLiteral("Renewal in 30 days"), dayAt(30, 9), ItemKind::renewal);
  due(QStringLiteral("Overdue bill"), dayAt(-3, 9), ItemKind::bill);
  due(QStringLiteral("Warranty in 59 days"), dayAt(59, 9), ItemKind::warranty);
  hold(state, {.title = QStringLiteral("Undated follow-up"), .kind = ItemKind::followup});
  ReminderPtr paid = due(QStringLiteral("Paid bill"), dayAt(2, 9), ItemKind::bill);
  paid->done = true;
  // An overdue bill stays on the list and a paid one leaves it. The undated follow-up sorts after
  // the dated items of the next sixty days but before the one a year away.
  EXPECT_EQ(titles(snap(), QStringLiteral("watch")),
            (QStringList{"Overdue bill", "Renewal in 30 days", "Warranty in 59 days", "Undated follow-up",
                         "Follow up next year"}));
}

TEST_F(TodaySnapshotTest, TheWatchListShowsEightRows) {
  // One bill a day from today to day nine: all ten are within sixty days, so only the row limit
  // can cut the list to eight.
  for (int i = 0; i < 10; ++i) due(QStringLiteral("Bill %1").arg(i), dayAt(i, 9), ItemKind::bill);
  EXPECT_EQ(snap().section(QStringLiteral("watch"))->rows.size(), 8);
}

TEST_F(TodaySnapshotTest, DismissAllShowsFromTwoAlerts) {
  // Puts an alert at the front of the active ones directly, without waiting for a reminder to
  // fire.
  auto raise = [&](const QString& id) {
    internals(state).active().prepend(std::make_shared<ActiveAlert>(
        ActiveAlert{.alert = {.key = QStringLiteral("r:") + id, .fireAt = f.time.now(), .refId = id, .title = id}}));
  };
  EXPECT_EQ(snap().section(QStringLiteral("alerts")), nullptr);
  raise(QStringLiteral("a"));
  TodaySnapshot s = snap();
  // A single alert has no action on its label; the offer to dismiss all starts at two and names
  // the number.
  EXPECT_EQ(s.section(QStringLiteral("alerts"))->action, TodayLabelAction::none);
  raise(QStringLiteral("b"));
  s = snap();
  EXPECT_EQ(s.section(QStringLiteral("alerts"))->action, TodayLabelAction::dismissAll);
  EXPECT_EQ(s.section(QStringLiteral("alerts"))->actionLabel, QStringLiteral("Dismiss all 2"));
  EXPECT_EQ(s.section(QStringLiteral("alerts"))->rows.size(), 2);
}

TEST_F(TodaySnapshotTest, NotesGlanceReadsTitleFirstLineAndChecklist) {
  auto note = std::make_shared<Note>(Note{.title = QString(),
                                          .body = QStringLiteral("  Milk\nEggs  "),
                                          .checklist = {ChecklistItem{.text = QStringLiteral("a")},
                                                        ChecklistItem{.text = QStringLiteral("b"), .done = true}},
                                          .pinned = true});
  state.upsertNote(note);
  const TodaySnapshot s = snap();
  const TodaySection* notes = s.section(QStringLiteral("notes"));
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->rows.size(), 1);
  EXPECT_EQ(notes->rows[0].title, QStringLiteral("Untitled"));
  // The first line of the body, trimmed, followed by the checklist items still open: "b" is done,
  // so 1 of 2.
  EXPECT_EQ(notes->rows[0].subtitle, QStringLiteral("Milk · 1 of 2 items left"));
  // The clock has not moved since the note was saved, so its age reads "now".
  EXPECT_EQ(notes->rows[0].trailing, QStringLiteral("now"));
  EXPECT_EQ(notes->action, TodayLabelAction::allNotes);
}

}  // namespace
}  // namespace mp
