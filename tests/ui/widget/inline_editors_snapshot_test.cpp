// What the widget's in-place editors do with what is typed and tapped, as
// tables over a fixed day (Wednesday 16 December 2026): the day and time
// chips, importance, what saving writes over the stored item, the lengths of
// events and the notes' blanks.
#include "core/settings/settings.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "ui/widget/inline_event_editor_snapshot.h"
#include "ui/widget/inline_note_editor_snapshot.h"
#include "ui/widget/inline_reminder_editor_snapshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace mp {
namespace {

using test::dayAt;

// The "now" for the day and time chips: 9:00 on 16 December. Passing it in keeps the results free
// of the real date.
const Time kInlineNow = dayAt(0, 9);

// One row: a stored reminder, one edit, and the due and all-day flag expected after saving. Rows
// that leave out the flag expect a timed result.
struct InlineReminderCase {
  const char* name;
  Reminder stored;
  std::function<void(ReminderEdits&)> act;
  std::optional<Time> due;
  bool allDay = false;
};

TEST(InlineReminderEdits, DayAndTimeChipsSetTheDueAsTheyShould) {
  // Day and time change independently. A new day keeps the time, so 14:30 today becomes 14:30
  // tomorrow, and a new time keeps the day. Without a date, a day chip gives an all-day reminder
  // and a time lands on today. Picking 24 December from the 16th is day 8. The January row brings
  // its own "now" to cross a month end: 31 January at 10:00 becomes 1 February at 10:00.
  const InlineReminderCase cases[] = {
      {"undated, Today", {}, [](ReminderEdits& e) { e.setDay(0, kInlineNow); }, dayAt(0, 0), true},
      {"undated, Tomorrow", {}, [](ReminderEdits& e) { e.setDay(1, kInlineNow); }, dayAt(1, 0), true},
      {"undated, a time picked", {}, [](ReminderEdits& e) { e.setTime(QTime(14, 30), kInlineNow); }, dayAt(0, 14, 30),
       false},
      {"14:30, Tomorrow", {.due = dayAt(0, 14, 30)}, [](ReminderEdits& e) { e.setDay(1, kInlineNow); },
       dayAt(1, 14, 30), false},
      {"14:30, All day", {.due = dayAt(0, 14, 30)}, [](ReminderEdits& e) { e.setAllDay(); }, dayAt(0, 0), true},
      {"all-day, a day picked", {.due = dayAt(0, 0), .allDay = true},
       [](ReminderEdits& e) { e.setDate(QDate(2026, 12, 24)); }, dayAt(8, 0), true},
      {"14:30, a day picked", {.due = dayAt(0, 14, 30)}, [](ReminderEdits& e) { e.setDate(QDate(2026, 12, 24)); },
       dayAt(8, 14, 30), false},
      {"all-day, a time picked", {.due = dayAt(3, 0), .allDay = true},
       [](ReminderEdits& e) { e.setTime(QTime(8, 15), kInlineNow); }, dayAt(3, 8, 15), false},
      {"Tomorrow at the end of January", {.due = Time::fromLocal(2027, 1, 31, 10, 0)},
       [](ReminderEdits& e) { e.setDay(1, Time::fromLocal(2027, 1, 31, 9, 0)); }, Time::fromLocal(2027, 2, 1, 10, 0),
       false},
      {"No date", {.due = dayAt(0, 14, 30)}, [](ReminderEdits& e) { e.setDay(std::nullopt, kInlineNow); },
       std::nullopt, false},
  };
  for (const InlineReminderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reminder stored = c.stored;
    // The rows have no title, and an edit with a blank title is never saved, so each gets one
    // here.
    stored.title = QStringLiteral("Post");
    ReminderEdits e = ReminderEdits::of(stored);
    c.act(e);
    const std::optional<Reminder> saved = savedReminder(stored, e);
    // Without this check a refused save would be read through an empty optional below.
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->due, c.due);
    EXPECT_EQ(saved->allDay, c.allDay);
  }
}

TEST(InlineReminderEdits, NoDateIsStoredWithoutAllDay) {
  const Reminder stored{.title = QStringLiteral("Post"), .due = dayAt(0, 0), .allDay = true};
  ReminderEdits e = ReminderEdits::of(stored);
  // All-day has no meaning without a day, so removing the date has to clear that flag as well.
  e.setDay(std::nullopt, kInlineNow);
  const std::optional<Reminder> saved = savedReminder(stored, e);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->due, std::nullopt);
  EXPECT_FALSE(saved->allDay);
}

TEST(InlineReminderEdits, ImportantFlipsBetweenHighAndNone) {
  // Anything below high goes up to high, while high and urgent both go to none. Two taps therefore
  // don't restore low, medium or urgent.
  const std::pair<Priority, Priority> cases[] = {{Priority::none, Priority::high},   {Priority::low, Priority::high},
                                                 {Priority::medium, Priority::high}, {Priority::high, Priority::none},
                                                 {Priority::urgent, Priority::none}};
  for (const auto& [from, to] : cases) {
    ReminderEdits e{.priority = from};
    e.toggleImportant();
    EXPECT_EQ(e.priority, to) << static_cast<int>(from);
  }
}

TEST(InlineReminderEdits, ATitleChangeKeepsTheSnoozeADueChangeClearsIt) {
  // Snoozed until ten minutes after its due time, so the two edits below can show which of them
  // keeps the snooze.
  const Reminder stored{.title = QStringLiteral("Call Ann"), .due = dayAt(0, 14), .snoozedUntil = dayAt(0, 14, 10)};
  ReminderEdits renamed = ReminderEdits::of(stored);
  renamed.title = QStringLiteral("  Call Ann back ");
  const std::optional<Reminder> a = savedReminder(stored, renamed);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->title, QStringLiteral("Call Ann back"));
  EXPECT_EQ(a->snoozedUntil, dayAt(0, 14, 10));

  ReminderEdits moved = ReminderEdits::of(stored);
  // Moves the due to 14:00 tomorrow. A snooze until 14:10 today belonged to the old time and must
  // not survive it.
  moved.setDay(1, kInlineNow);
  const std::optional<Reminder> b = savedReminder(stored, moved);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->snoozedUntil, std::nullopt);
}

TEST(InlineReminderEdits, ABlankTitleOrNoChangeWritesNothing) {
  const Reminder stored{.title = QStringLiteral("Call Ann"), .due = dayAt(0, 14)};
  ReminderEdits same = ReminderEdits::of(stored);
  // Blanks around the title are trimmed before comparing, so this equals the stored one and there
  // is nothing to write.
  same.title = QStringLiteral(" Call Ann  ");
  EXPECT_FALSE(savedReminder(stored, same).has_value());
  ReminderEdits blank = ReminderEdits::of(stored);
  blank.title = QStringLiteral("   ");
  // A real change of day, to show that a blank title refuses the whole edit and not just the
  // title.
  blank.setDay(1, kInlineNow);
  EXPECT_FALSE(savedReminder(stored, blank).has_value());
}

TEST(InlineReminderEdits, AStepIsTrimmedAndAppendedNotDone) {
  const Reminder stored{.title = QStringLiteral("Move"), .subtasks = {SubTask{.text = QStringLiteral("Boxes")}},
                        .kind = ItemKind::project};
  // A step of blanks only gives no result, so nothing is stored and no empty step appears.
  EXPECT_FALSE(withStep(stored, QStringLiteral("   ")).has_value());
  const std::optional<Reminder> r = withStep(stored, QStringLiteral("  Van  "));
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->subtasks.size(), 2);
  EXPECT_EQ(r->subtasks[1].text, QStringLiteral("Van"));
  EXPECT_FALSE(r->subtasks[1].done);
  // Each step needs an id of its own, or ticking one could not be told from ticking the other.
  EXPECT_NE(r->subtasks[1].id, r->subtasks[0].id);
}

// Joins the labels in chip order, so one string checks both which chips are on and their order.
QString inlineSelectedChips(const QList<InlineEditChip>& chips) {
  QStringList on;
  for (const InlineEditChip& c : chips)
    if (c.selected) on << c.label;
  return on.join(QStringLiteral(", "));
}

QString inlineChipLabels(const QList<InlineEditChip>& chips) {
  QStringList all;
  for (const InlineEditChip& c : chips) all << c.label;
  return all.join(QStringLiteral(", "));
}

TEST(InlineReminderSnapshot, ChipsNameAndSelectTheDue) {
  const Settings settings;
  struct Case {
    const char* name;
    Reminder stored;
    const char* labels;
    const char* selected;
  };
  // The day chip shows a date only when the due is neither today nor tomorrow: day 3 gives "Sat 19
  // Dec", while day 1 selects "Tomorrow" and leaves "Pick a day…". "All day" is offered only for a
  // timed due, since the others are all-day already or have no day. Urgent counts as important,
  // just like high.
  const Case cases[] = {
      {"undated", {}, "No date, Today, Tomorrow, Pick a day…, Add a time, Important", "No date"},
      {"today at 14:30", {.due = dayAt(0, 14, 30)},
       "No date, Today, Tomorrow, Pick a day…, 2:30 PM, All day, Important", "Today, 2:30 PM"},
      {"tomorrow, all day", {.due = dayAt(1, 0), .allDay = true},
       "No date, Today, Tomorrow, Pick a day…, Add a time, Important", "Tomorrow"},
      {"Saturday, all day, urgent", {.due = dayAt(3, 0), .allDay = true, .priority = Priority::urgent},
       "No date, Today, Tomorrow, Sat 19 Dec, Add a time, Important", "Sat 19 Dec, Important"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InlineReminderSnapshot s = inlineReminderSnapshot(c.stored, ReminderEdits::of(c.stored), kInlineNow, settings);
    EXPECT_EQ(inlineChipLabels(s.chips), QString::fromUtf8(c.labels));
    EXPECT_EQ(inlineSelectedChips(s.chips), QString::fromUtf8(c.selected));
  }
}

TEST(InlineReminderSnapshot, AProjectHasItsNameStepsAndCompleteButNoTomorrow) {
  const Settings settings;
  // Has no steps yet, but a project still offers the row for adding one. The plain task further
  // down doesn't.
  Reminder project{.title = QStringLiteral("Move"), .kind = ItemKind::project};
  InlineReminderSnapshot s = inlineReminderSnapshot(project, ReminderEdits::of(project), kInlineNow, settings);
  EXPECT_EQ(s.titleHint, QStringLiteral("Project name"));
  EXPECT_TRUE(s.steps);
  EXPECT_EQ(s.stepHint, QStringLiteral("Add a step"));
  EXPECT_EQ(s.doneLabel, QStringLiteral("Complete"));
  EXPECT_FALSE(s.tomorrowButton);

  // With steps present the hint also counts them: one of these two is done, hence "1 of 2".
  project.subtasks = {SubTask{.text = QStringLiteral("Boxes"), .done = true}, SubTask{.text = QStringLiteral("Van")}};
  s = inlineReminderSnapshot(project, ReminderEdits::of(project), kInlineNow, settings);
  EXPECT_EQ(s.stepHint, QStringLiteral("Add a step (1 of 2 done)"));

  const Reminder task{.title = QStringLiteral("Post")};
  s = inlineReminderSnapshot(task, ReminderEdits::of(task), kInlineNow, settings);
  EXPECT_EQ(s.titleHint, QStringLiteral("What needs doing?"));
  EXPECT_FALSE(s.steps) << "a task without steps has no step row";
  EXPECT_EQ(s.doneLabel, QStringLiteral("Done"));
  EXPECT_TRUE(s.tomorrowButton);
}

// Whole years around "now": from 1 January of the year before, 2025, to 1 January ten years on,
// 2036.
TEST(InlinePickBounds, RunFromLastYearToTenYearsOn) {
  const DateBounds b = inlinePickBounds(kInlineNow);
  EXPECT_EQ(b.first, QDate(2025, 1, 1));
  EXPECT_EQ(b.last, QDate(2036, 1, 1));
}

// As for reminders, but an event always has both ends, so each row gives the start and the end
// expected after saving.
struct InlineEventCase {
  const char* name;
  CalendarEvent stored;
  std::function<void(EventEdits&)> act;
  Time start;
  Time end;
  bool allDay = false;
};

TEST(InlineEventEdits, SavingKeepsLengthsAndMakesWholeDays) {
  const CalendarEvent timed{.title = QStringLiteral("Dentist"), .start = dayAt(0, 14), .end = dayAt(0, 15, 30)};
  // The end of an all-day event is the midnight after its last day, so a single day runs from day
  // 0 to day 1.
  const CalendarEvent allDay{.title = QStringLiteral("Fair"), .start = dayAt(0, 0), .end = dayAt(1, 0), .allDay = true};
  const CalendarEvent threeDays{
      .title = QStringLiteral("Trip"), .start = dayAt(2, 0), .end = dayAt(5, 0), .allDay = true};
  // A move keeps the length: the three-day trip picked for 28 December, day 12, ends at day 15.
  // Switching to all day makes 14:00–15:30 one whole day, from midnight to midnight. Giving an
  // all-day event a time can't keep its length, so it gets one hour, 10:00 to 11:00. The last row
  // changes only the place and shows that the times stay put.
  const InlineEventCase cases[] = {
      {"14:00–15:30, Tomorrow", timed, [](EventEdits& e) { e.setDay(1, kInlineNow); }, dayAt(1, 14), dayAt(1, 15, 30)},
      {"14:00–15:30, All day", timed, [](EventEdits& e) { e.setAllDay(); }, dayAt(0, 0), dayAt(1, 0), true},
      {"all-day, 10:00", allDay, [](EventEdits& e) { e.setTime(QTime(10, 0)); }, dayAt(0, 10), dayAt(0, 11)},
      {"all-day, Tomorrow", allDay, [](EventEdits& e) { e.setDay(1, kInlineNow); }, dayAt(1, 0), dayAt(2, 0), true},
      {"three days, a day picked", threeDays, [](EventEdits& e) { e.setDate(QDate(2026, 12, 28)); }, dayAt(12, 0),
       dayAt(15, 0), true},
      {"a place with blanks", timed, [](EventEdits& e) { e.where = QStringLiteral("  Room 4  "); }, dayAt(0, 14),
       dayAt(0, 15, 30)},
  };
  for (const InlineEventCase& c : cases) {
    SCOPED_TRACE(c.name);
    EventEdits e = EventEdits::of(c.stored);
    c.act(e);
    const std::optional<CalendarEvent> saved = savedEvent(c.stored, e);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->start, c.start);
    EXPECT_EQ(saved->end, c.end);
    EXPECT_EQ(saved->allDay, c.allDay);
  }
}

TEST(InlineEventEdits, ThePlaceIsTrimmedAndNoChangeWritesNothing) {
  const CalendarEvent stored{.title = QStringLiteral("Dentist"), .start = dayAt(0, 14), .end = dayAt(0, 15, 30)};
  EventEdits e = EventEdits::of(stored);
  // Edits taken straight from the stored event give no result, so opening and closing the editor
  // writes nothing.
  EXPECT_FALSE(savedEvent(stored, e).has_value());
  e.title = QStringLiteral(" Dentist ");
  EXPECT_FALSE(savedEvent(stored, e).has_value()) << "blanks around the title are no change";
  e.where = QStringLiteral("  Room 4  ");
  const std::optional<CalendarEvent> saved = savedEvent(stored, e);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->location, QStringLiteral("Room 4"));
  // The changed place is still in these edits, yet a blank title holds back the whole save.
  e.title = QStringLiteral("  ");
  EXPECT_FALSE(savedEvent(stored, e).has_value());
}

TEST(InlineEventSnapshot, ARepeatingEventHasNoDayChipsButItsLineAndDeleteAll) {
  const Settings settings;
  // Day 3 is Saturday 19 December, neither today nor tomorrow, so the date chip is the one
  // selected.
  const CalendarEvent once{.title = QStringLiteral("Dentist"), .start = dayAt(3, 14), .end = dayAt(3, 15)};
  InlineEventSnapshot s = inlineEventSnapshot(once, EventEdits::of(once), kInlineNow, settings);
  EXPECT_EQ(inlineChipLabels(s.chips), QStringLiteral("Today, Tomorrow, Sat 19 Dec, 2:00 PM, All day"));
  EXPECT_EQ(inlineSelectedChips(s.chips), QStringLiteral("Sat 19 Dec, 2:00 PM"));
  EXPECT_EQ(s.repeatsLine, QString());
  EXPECT_EQ(s.deleteLabel, QStringLiteral("Delete"));

  // Repeating and all-day at once. The day chips go because an edit applies to every occurrence,
  // and with no time set only "Add a time" is left.
  CalendarEvent weekly = once;
  weekly.repeat.freq = RepeatFreq::weekly;
  weekly.allDay = true;
  s = inlineEventSnapshot(weekly, EventEdits::of(weekly), kInlineNow, settings);
  EXPECT_EQ(inlineChipLabels(s.chips), QStringLiteral("Add a time"));
  EXPECT_EQ(s.repeatsLine, QStringLiteral("Repeats: changes apply every time."));
  EXPECT_EQ(s.deleteLabel, QStringLiteral("Delete all"));
}

TEST(InlineNoteEdits, TheTitleIsTrimmedTheBodyKeptAsTyped) {
  const Note stored{.title = QStringLiteral("Old"), .body = QStringLiteral("x")};
  NoteEdits e = NoteEdits::of(stored);
  e.title = QStringLiteral("  Plan  ");
  // Blanks and line breaks in a note's body may be meant, so unlike the title it is stored exactly
  // as typed.
  e.body = QStringLiteral("\n  first line  \n\n");
  const std::optional<Note> saved = savedNote(stored, e);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->title, QStringLiteral("Plan"));
  EXPECT_EQ(saved->body, QStringLiteral("\n  first line  \n\n"));
}

TEST(InlineNoteEdits, APinAloneChangesOnlyThePin) {
  // The body has blanks at both ends, which would show up below if saving the pin trimmed it.
  const Note stored{.title = QStringLiteral("Plan"), .body = QStringLiteral(" text ")};
  NoteEdits e = NoteEdits::of(stored);
  EXPECT_FALSE(savedNote(stored, e).has_value()) << "nothing changed";
  e.pinned = true;
  EXPECT_EQ(notePinChip(e).label, QStringLiteral("Pinned on the widget"));
  std::optional<Note> saved = savedNote(stored, e);
  ASSERT_TRUE(saved.has_value());
  Note expected = stored;
  expected.pinned = true;
  // Compares the whole note, so a change to any other compared field fails here too.
  EXPECT_EQ(*saved, expected);
}

TEST(InlineNoteEdits, AnEmptiedNoteIsStored) {
  const Note stored{.title = QStringLiteral("Plan"), .body = QStringLiteral("text")};
  // Empty edits clear both title and body. Unlike a reminder or an event, a note with a blank
  // title is still saved; refusing it would bring the old text back.
  const std::optional<Note> saved = savedNote(stored, NoteEdits{});
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(saved->isEmpty());
  EXPECT_EQ(notePinChip(NoteEdits{}).label, QStringLiteral("Pin to the widget"));
}

}  // namespace
}  // namespace mp
