// test-zones: UTC Europe/Berlin America/New_York
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {


// Builds a reminder that the state does not hold yet, which the upsert tests need to reach the
// path for new entries. hold() puts its reminder into the state at once and leaves no log entry.
ReminderPtr newReminder(Reminder r) { return std::make_shared<Reminder>(std::move(r)); }

// ─── Saving ─────────────────────────────────────────────────────────────────

TEST(ReminderOperations, UpsertStoresTheGivenObjectAndLogsAddedWithTheKindLabel) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr task = newReminder({.title = "Buy milk"});
  const ReminderPtr project = newReminder({.title = "Garden shed", .kind = ItemKind::project});

  state.upsertReminder(task);
  state.upsertReminder(project);

  ASSERT_EQ(state.reminders().size(), 2);
  // Comparing the shared pointers checks identity: the state must keep the caller's object, not an
  // equal copy of it.
  EXPECT_EQ(state.reminders()[0], task);
  EXPECT_EQ(state.reminders()[1], project);
  // Log entries come newest first, so index 0 is the project although it was saved second. The
  // plain to-do has no kind label and gets an empty detail.
  const auto added = entriesOf(state, "added");
  ASSERT_EQ(added.size(), 2);
  EXPECT_EQ(added[0]->title, "Garden shed");
  EXPECT_EQ(added[0]->detail, "Project");
  EXPECT_EQ(added[0]->ref, project->id);
  EXPECT_EQ(added[1]->detail, "");
  // One notification for each upsert: storing and logging must not announce the same change twice.
  EXPECT_EQ(f.notifications, 2);
  f.flush();
  EXPECT_EQ(f.document("reminders").size(), 2u);
}

TEST(ReminderOperations, UpsertOfAnEditedCopyReplacesTheEntryInPlace) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr first = hold(state, {.title = "One"});
  hold(state, {.title = "Two"});

  // The copy shares everything but the title with the held entry, its id included, so the upsert
  // has to take it as an edit and keep its place at index 0.
  auto copy = std::make_shared<Reminder>(*first);
  copy->title = "One, edited";
  // Moving the clock lets the new updatedAt be told apart from a stamp given earlier.
  f.time.advance(seconds(5));
  state.upsertReminder(copy);

  ASSERT_EQ(state.reminders().size(), 2);
  EXPECT_EQ(state.reminders()[0], copy);
  EXPECT_EQ(copy->updatedAt, f.time.now());
  // The replaced object is not written to, so code that still holds the old pointer goes on seeing
  // the old title.
  EXPECT_EQ(first->title, "One");
}

TEST(ReminderOperations, EditsAreLoggedAtMostOnceEvery15Minutes) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr r = hold(state, {.title = "Call Ann"});

  // The saves fall on minutes 0, 14 and 15 and leave entries for 0 and 15. A gap of exactly 15
  // minutes is enough, and the unlogged save at 14 does not restart the wait; otherwise the save
  // at 15 would come one minute into a new one.
  state.upsertReminder(r);
  f.time.advance(minutes(14));
  state.upsertReminder(r);
  EXPECT_EQ(entriesOf(state, "edited").size(), 1);
  f.time.advance(minutes(1));
  state.upsertReminder(r);
  EXPECT_EQ(entriesOf(state, "edited").size(), 2);

  state.upsertReminder(r, false);
  // A title of blanks keeps the reminder out of the log but not out of the state: it is still
  // appended to the list.
  const ReminderPtr blank = newReminder({.title = "   "});
  state.upsertReminder(blank);
  EXPECT_EQ(entriesOf(state, "edited").size(), 2);
  EXPECT_TRUE(entriesOf(state, "added").isEmpty());
  EXPECT_EQ(state.reminders().last(), blank);
}

// ─── Completing and rolling forward ─────────────────────────────────────────

TEST(ReminderOperations, CompletingARepeatingReminderRollsToItsFirstOccurrenceNotInThePast) {
  // The expected values rest on a clock that stands after 8:00 and no later than 10:00 on day 0,
  // so an occurrence at 8:00 that day is already past while one at 10:00 is not.
  struct Case {
    const char* name;
    Time due;
    RepeatRule rule;
    int occurrence;
    Time next;
    int nextOccurrence;
  };
  // At least one step is taken, even before the due time: today 18:00 moves to tomorrow and
  // occurrence 5 becomes 6. Late ones step on until they are no longer past. Daily from day -3 at
  // 8:00 passes -2, -1 and 0 and lands on day 1 after four steps; every 2 days passes -1 and lands
  // on 1 after two. Monthly goes from 15 October over 15 November and 15 December to 15 January,
  // three steps. The until time is inclusive, so day -2 at 8:00 still counts.
  const Case cases[] = {
      {"daily, three days late", dayAt(-3, 8), {.freq = RepeatFreq::daily}, 0, dayAt(1, 8), 4},
      {"daily, not yet due", dayAt(0, 18), {.freq = RepeatFreq::daily}, 5, dayAt(1, 18), 6},
      {"every 2 days", dayAt(-3, 8), {.freq = RepeatFreq::daily, .interval = 2}, 0, dayAt(1, 8), 2},
      {"weekly", dayAt(-14, 10), {.freq = RepeatFreq::weekly}, 0, dayAt(0, 10), 2},
      {"monthly", Time::fromLocal(2026, 10, 15, 10, 0), {.freq = RepeatFreq::monthly}, 0,
       Time::fromLocal(2027, 1, 15, 10, 0), 3},
      // A catch-up stops after 1000 occurrences, still in the past.
      {"daily, 2000 days late", dayAt(-2000, 8), {.freq = RepeatFreq::daily}, 0, dayAt(-1000, 8), 1000},
      // A series that ends during the catch-up stops on its last occurrence.
      {"daily until two days ago", dayAt(-5, 8), {.freq = RepeatFreq::daily, .until = dayAt(-2, 8)}, 0, dayAt(-2, 8), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each row keeps earlier rows out of the history and notification counts.
    StateFixture f;
    AppState& state = loadUnseeded(f);
    const ReminderPtr r = hold(state, {.title = "Water plants",
                                       .due = c.due,
                                       .subtasks = {{.text = "Front"}, {.text = "Back", .done = true}},
                                       .repeat = c.rule,
                                       .occurrence = c.occurrence});
    state.completeReminder(r);

    EXPECT_EQ(r->due, c.next);
    EXPECT_EQ(r->occurrence, c.nextOccurrence);
    EXPECT_FALSE(r->done);
    // The completion time is recorded although the reminder stays open, and the steps start
    // unticked for the next occurrence.
    EXPECT_EQ(r->completedAt, f.time.now());
    EXPECT_FALSE(r->subtasks[0].done);
    EXPECT_FALSE(r->subtasks[1].done);
    EXPECT_EQ(entriesOf(state, "done").size(), 1);
    EXPECT_EQ(f.notifications, 1);
  }
}

TEST(ReminderOperations, CompletingTheLastOccurrenceOrAnUndatedRepeatingReminderMarksItDone) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // Occurrences count from 0, so with a count of 3 the value 2 is the third and last. The undated
  // reminder has no due time to step from, so it cannot roll forward either.
  const ReminderPtr counted =
      hold(state, {.title = "Course", .due = dayAt(0, 8), .repeat = {.freq = RepeatFreq::daily, .count = 3}, .occurrence = 2});
  const ReminderPtr undated = hold(state, {.title = "Stretch", .repeat = {.freq = RepeatFreq::daily}});

  state.completeReminder(counted);
  state.completeReminder(undated);

  for (const ReminderPtr& r : {counted, undated}) {
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->completedAt, f.time.now());
  }
  // With nothing to roll to, the due time and the occurrence number stay as they were.
  EXPECT_EQ(counted->due, dayAt(0, 8));
  EXPECT_EQ(counted->occurrence, 2);
}

TEST(ReminderOperations, CompletingLogsWhenItWasDueAndReopeningKeepsTheDueTime) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr timed = hold(state, {.title = "Dentist", .due = dayAt(-1, 14, 5), .snoozedUntil = dayAt(0, 10)});
  const ReminderPtr allDay = hold(state, {.title = "Tax return", .due = dayAt(-3, 0), .allDay = true});

  state.completeReminder(timed);
  state.completeReminder(allDay);
  // The newest entry is at index 0, so the dentist, completed first, is at 1. The detail gives the
  // original due time, not the snoozed one, and an all-day reminder shows its date alone.
  EXPECT_EQ(state.history()[1]->detail, "was due at 2:05 PM 15/12/2026");
  EXPECT_EQ(state.history()[0]->detail, "was due on 13/12/2026");
  EXPECT_TRUE(timed->done);
  EXPECT_FALSE(timed->snoozedUntil);

  f.time.advance(minutes(1));
  // Reopening clears completedAt and logs an entry without a detail. The due time survives because
  // completing a one-off reminder never moved it.
  state.completeReminder(timed, false);
  EXPECT_EQ(state.history()[0]->kind, "undone");
  EXPECT_EQ(state.history()[0]->detail, "");
  EXPECT_FALSE(timed->done);
  EXPECT_FALSE(timed->completedAt);
  EXPECT_EQ(timed->due, dayAt(-1, 14, 5));
}

// ─── Doses ──────────────────────────────────────────────────────────────────

TEST(ReminderOperations, TakingADoseCountsTheGroupDownAndWarnsOnceToRefill) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // Both reminders carry the same "med" value, which makes them one group with a shared stock. The
  // blank "how" must not show up in the logged detail.
  const MetaMap plan{{"med", "vit"}, {"dose", "2 tablets"}, {"how", " "}, {"left", "5"}, {"perDose", "2"}, {"refillAt", "3"}};
  const ReminderPtr morning = hold(state, {.title = "Vitamin D", .due = dayAt(0, 8), .repeat = {.freq = RepeatFreq::daily},
                                           .kind = ItemKind::medication, .meta = plan});
  const ReminderPtr evening = hold(state, {.title = "Vitamin D", .due = dayAt(0, 20), .repeat = {.freq = RepeatFreq::daily},
                                           .kind = ItemKind::medication, .meta = plan});

  // The stock goes from 5 to 5 - 2 = 3 and is written to both members. Being equal to refillAt
  // already triggers the warning, and refillWarned is set on the other member too. The alert key
  // holds the group's name, so it is the same whichever member was taken.
  state.takeDose(morning);
  EXPECT_EQ(morning->meta.value(u"left"), "3");
  EXPECT_EQ(evening->meta.value(u"left"), "3");
  EXPECT_EQ(evening->meta.value(u"refillWarned"), "1");
  EXPECT_EQ(morning->due, dayAt(1, 8));
  ASSERT_EQ(entriesOf(state, "taken").size(), 1);
  EXPECT_EQ(entriesOf(state, "taken")[0]->detail, "2 tablets");
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.active()[0]->alert.key, "i:refillvit:0");
  EXPECT_EQ(state.active()[0]->alert.title, "Time to refill Vitamin D");
  EXPECT_EQ(state.active()[0]->alert.subtitle, "3 left.");

  // Emptying the active list first means that an alert found after the second dose could only be a
  // new one. The stock drops to 3 - 2 = 1, still under the limit, but refillWarned holds the
  // warning back.
  internals(state).active().clear();
  state.takeDose(evening);
  EXPECT_EQ(morning->meta.value(u"left"), "1");
  EXPECT_EQ(evening->meta.value(u"left"), "1");
  EXPECT_TRUE(state.active().isEmpty());
}

TEST(ReminderOperations, RefillWarningWhenNothingIsLeft) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr med = hold(state, {.title = "Inhaler", .due = dayAt(0, 8), .kind = ItemKind::medication,
                                       .meta = {{"left", "1"}, {"perDose", "2"}, {"refillAt", "3"}}});
  state.takeDose(med);
  // 1 - 2 would be negative; the stock stops at 0.
  EXPECT_EQ(med->meta.value(u"left"), "0");
  ASSERT_EQ(state.active().size(), 1);
  // Without a "med" value the reminder's own id takes the place of the group name in the key.
  EXPECT_EQ(state.active()[0]->alert.key, "i:refill" + med->id + ":0");
  EXPECT_EQ(state.active()[0]->alert.subtitle, "None left.");
  // A one-off dose is done once taken.
  EXPECT_TRUE(med->done);
  EXPECT_EQ(med->completedAt, f.time.now());
}

TEST(ReminderOperations, DosesWithoutASchedule) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr asNeeded = hold(state, {.title = "Ibuprofen", .due = dayAt(0, 8), .kind = ItemKind::medication,
                                            .meta = {{"asNeeded", "1"}, {"left", "ten"}}});
  const ReminderPtr oneOff = hold(state, {.title = "Antibiotic", .due = dayAt(0, 8), .kind = ItemKind::medication,
                                          .meta = {{"left", "4"}}});

  // An as-needed dose records when it was taken and stays open with its due time unchanged. A
  // stock that is not a number is left alone rather than counted down or overwritten.
  state.takeDose(asNeeded);
  EXPECT_EQ(asNeeded->meta.value(u"lastTaken"), QString::number(f.time.now().ms()));
  EXPECT_FALSE(asNeeded->done);
  EXPECT_EQ(asNeeded->due, dayAt(0, 8));
  EXPECT_EQ(asNeeded->meta.value(u"left"), "ten");

  // Skipping closes a one-off dose without a completion time and takes nothing from the stock,
  // since no dose was used.
  state.skipDose(oneOff);
  EXPECT_TRUE(oneOff->done);
  EXPECT_FALSE(oneOff->completedAt);
  EXPECT_EQ(oneOff->meta.value(u"left"), "4");
  EXPECT_EQ(entriesOf(state, "skipped").size(), 1);
}

TEST(ReminderOperations, SkippingARoutineRollsItForward) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr routine =
      hold(state, {.title = "Yoga", .due = dayAt(0, 7), .repeat = {.freq = RepeatFreq::daily}, .kind = ItemKind::routine});
  state.skipRoutine(routine);
  EXPECT_EQ(routine->due, dayAt(1, 7));
  EXPECT_FALSE(routine->completedAt);
  EXPECT_EQ(state.history()[0]->kind, "edited");
  // The detail names the day that was skipped, not the new due day, so it has to be taken from the
  // due time before the roll.
  EXPECT_EQ(state.history()[0]->detail, "skipped 16/12");
}

// ─── Steps, moves and the bin ───────────────────────────────────────────────

TEST(ReminderOperations, TickingAStepLogsItUntickingDoesNot) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr r = hold(state, {.title = "Move house", .subtasks = {{.id = "s1", .text = "Pack books"}}});
  state.tickStep(r, "s1");
  // The second tick changes nothing: it adds neither a log entry nor a notification. Ticking the
  // last open step does not complete the reminder itself.
  state.tickStep(r, "s1");
  EXPECT_TRUE(r->subtasks[0].done);
  EXPECT_FALSE(r->done);
  ASSERT_EQ(state.history().size(), 1);
  EXPECT_EQ(state.history()[0]->title, "Pack books");
  EXPECT_EQ(state.history()[0]->detail, "Move house");
  EXPECT_EQ(f.notifications, 1);
  state.tickStep(r, "s1", false);
  EXPECT_FALSE(r->subtasks[0].done);
  EXPECT_EQ(state.history().size(), 1);
}

TEST(ReminderOperations, MovingToADayKeepsTheTimeOfDay) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr undated = hold(state, {.title = "Tidy desk"});
  const ReminderPtr timed = hold(state, {.title = "Call bank", .due = dayAt(0, 14, 30, 45), .snoozedUntil = dayAt(0, 15)});

  state.moveToDay(undated, 1);
  // The undated reminder becomes an all-day one at midnight. The timed one keeps its hour and
  // minute but loses its 45 seconds, and its snooze is cleared, as that belonged to the old day.
  // Day 0 is 16 December, so 7 days on reads 23/12.
  state.moveToDay(timed, 7);

  EXPECT_EQ(undated->due, dayAt(1, 0));
  EXPECT_TRUE(undated->allDay);
  EXPECT_EQ(timed->due, dayAt(7, 14, 30));
  EXPECT_FALSE(timed->allDay);
  EXPECT_FALSE(timed->snoozedUntil);
  EXPECT_EQ(state.history()[1]->detail, "moved to tomorrow");
  EXPECT_EQ(state.history()[0]->detail, "moved to 23/12");
}

TEST(ReminderOperations, MoveAllToTomorrowSkipsDoneBinnedAndRepeatingOnes) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr open = hold(state, {.title = "Open", .due = dayAt(0, 10)});
  const ReminderPtr done = hold(state, {.title = "Done", .due = dayAt(0, 10), .done = true});
  const ReminderPtr binned = hold(state, {.title = "Binned", .due = dayAt(0, 10), .deleted = true});
  const ReminderPtr daily = hold(state, {.title = "Daily", .due = dayAt(0, 10), .repeat = {.freq = RepeatFreq::daily}});

  // The whole list goes in, and the result names just the reminders that were moved, so a caller
  // can tell them from those left behind.
  const QList<ReminderPtr> moved = state.moveAllToTomorrow(state.reminders());

  EXPECT_EQ(moved, QList<ReminderPtr>{open});
  EXPECT_EQ(open->due, dayAt(1, 10));
  for (const ReminderPtr& r : {done, binned, daily}) EXPECT_EQ(r->due, dayAt(0, 10));
}

TEST(ReminderOperations, TheBin) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const ReminderPtr r = hold(state, {.title = "Old plan"});
  const ReminderPtr kept = hold(state, {.title = "Kept", .done = true});

  // Deleting only sets a flag and keeps the reminder in the list, which is what makes restoring
  // possible. It gets its own kind of entry and must not be logged as an edit as well.
  state.deleteReminder(r);
  EXPECT_TRUE(r->deleted);
  EXPECT_EQ(state.history()[0]->kind, "deleted");
  EXPECT_TRUE(entriesOf(state, "edited").isEmpty());
  state.restoreReminder(r);
  EXPECT_FALSE(r->deleted);
  EXPECT_EQ(state.history()[0]->kind, "restored");

  state.deleteReminder(r);
  const qsizetype logged = state.history().size();
  // Purging removes the binned reminder for good, leaves the done one and adds nothing to the
  // history.
  state.purgeDeletedReminders();
  EXPECT_EQ(state.reminders(), QList<ReminderPtr>{kept});
  EXPECT_EQ(state.history().size(), logged);
  f.flush();
  EXPECT_EQ(f.document("reminders").size(), 1u);
}

}  // namespace
