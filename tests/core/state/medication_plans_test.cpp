// test-zones: UTC Europe/London
#include "core/records/med_plan.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

// A loaded state with nothing in it.
struct EmptyState : ::testing::Test {
  explicit EmptyState(Time start) : f(start) {}
  StateFixture f;
  // Has to stay below f: members are initialised in the order of their declaration, and loading
  // uses the fixture.
  AppState& state = loadUnseeded(f);

  // The list is a snapshot, but its pointers lead to the stored reminders. Tests use this to
  // change a reminder in place and to see what a later save did to it.
  QList<ReminderPtr> group(const QString& id) const { return state.medGroup(id); }
};

// From Wednesday 16 December 2026, 09:00.
struct Medications : EmptyState {
  Medications() : EmptyState(dayAt(0, 9)) {}
};

// From the evening before.
struct TodaysDoses : EmptyState {
  TodaysDoses() : EmptyState(dayAt(-1, 19)) {}
};

QStringList metaKeys(const Reminder& r) {
  QStringList keys;
  for (const auto& [key, value] : r.meta) keys.append(key);
  return keys;
}

// ─── Saving ─────────────────────────────────────────────────────────────────

TEST_F(Medications, ANewDailyMedicineMakesOneDoseReminderPerTimeInOneChange) {
  // Times are minutes after midnight, 1320 being 22:00 and 480 being 08:00. They are given out of
  // order on purpose: slot 0 must go to the earlier one.
  const MedPlan plan{.name = " Vitamin D ", .dose = " 1 tablet ", .how = "with food", .times = {1320, 480},
                     .start = dayAt(0, 7), .left = 30, .profileId = "p_gentle"};
  f.notifications = 0;
  const QString id = state.saveMedication(plan, std::nullopt);

  EXPECT_EQ(f.notifications, 1);
  const QList<ReminderPtr> doses = group(id);
  ASSERT_EQ(doses.size(), 2);
  const Reminder& morning = *doses[0];
  EXPECT_EQ(morning.title, "Vitamin D");
  EXPECT_EQ(morning.kind, ItemKind::medication);
  EXPECT_EQ(morning.listId, "medications");
  EXPECT_EQ(morning.due, dayAt(1, 8));  // 08:00 today is gone
  EXPECT_EQ(doses[1]->due, dayAt(0, 22));
  EXPECT_FALSE(morning.done);
  EXPECT_EQ(morning.repeat, (RepeatRule{.freq = RepeatFreq::daily}));
  EXPECT_EQ(morning.profileId, "p_gentle");
  EXPECT_FALSE(morning.offsets);
  // Compares the order of the keys too, and shows that a fresh plan has neither "asNeeded" nor
  // "refillWarned".
  EXPECT_EQ(metaKeys(morning), (QStringList{"med", "slot", "plan", "dose", "how", "form", "perDose", "refillAt",
                                            "minHours", "left"}));
  EXPECT_EQ(morning.meta.value(u"med"), id);
  EXPECT_EQ(morning.meta.value(u"slot"), "0");
  EXPECT_EQ(doses[1]->meta.value(u"slot"), "1");
  EXPECT_EQ(morning.meta.value(u"dose"), "1 tablet");
  EXPECT_EQ(morning.meta.value(u"left"), "30");
  EXPECT_EQ(morning.meta.value(u"plan"), plan.jsonText());
  // The stored plan comes back just as it was given, spaces included, while the title and the
  // "dose" value are trimmed.
  EXPECT_EQ(planOf(morning), plan);
  const auto added = entriesOf(state, "added");
  ASSERT_EQ(added.size(), 2);
  EXPECT_EQ(added[0]->detail, "Medication");

  f.flush();
  EXPECT_EQ(f.document("reminders").size(), 2u);
}

TEST_F(Medications, FewerTimesReuseSlotZeroAndBinTheRest) {
  const QString id = state.saveMedication({.name = "Metformin", .times = {480, 720, 1200}}, std::nullopt);
  const QList<ReminderPtr> before = group(id);
  ASSERT_EQ(before.size(), 3);
  // Set by hand on the stored reminder, as these fields aren't part of the plan. They have to
  // survive the save that reuses it.
  before[0]->notes = "Keep in the kitchen";
  before[0]->tags = {"health"};

  f.notifications = 0;
  f.time.advance(minutes(20));
  EXPECT_EQ(state.saveMedication({.name = "Metformin XR", .times = {1080}}, id), id);

  EXPECT_EQ(f.notifications, 1);
  const QList<ReminderPtr> after = group(id);
  ASSERT_EQ(after.size(), 1);
  EXPECT_EQ(after[0]->id, before[0]->id);
  EXPECT_EQ(after[0]->notes, "Keep in the kitchen");
  EXPECT_EQ(after[0]->tags, QStringList{"health"});
  EXPECT_EQ(after[0]->title, "Metformin XR");
  EXPECT_EQ(after[0]->due, dayAt(0, 18));
  EXPECT_TRUE(before[1]->deleted);
  EXPECT_TRUE(before[2]->deleted);
  // Entries come newest first, so the reminder of slot 1, binned first, is at index 1 and that of
  // slot 2 at index 0.
  const auto deleted = entriesOf(state, "deleted");
  ASSERT_EQ(deleted.size(), 2);
  EXPECT_EQ(deleted[1]->ref, before[1]->id);
  EXPECT_EQ(deleted[0]->ref, before[2]->id);
  EXPECT_EQ(entriesOf(state, "edited").size(), 1);
}

TEST_F(Medications, MembersAreReusedInSlotOrderABadSlotCountingZero) {
  const QString id = state.saveMedication({.name = "Iron", .times = {480, 1200}}, std::nullopt);
  const QList<ReminderPtr> held = group(id);
  held[0]->meta.insert("slot", "2");
  // "x" isn't a number and counts as 0, which puts held[1] before held[0] with its slot 2. So
  // held[1] takes 600 (10:00) and held[0] takes 900 (15:00), and both slots are written anew as 0
  // and 1.
  held[1]->meta.insert("slot", "x");

  state.saveMedication({.name = "Iron", .times = {600, 900}}, id);
  EXPECT_EQ(held[1]->due, dayAt(0, 10));
  EXPECT_EQ(held[1]->meta.value(u"slot"), "0");
  EXPECT_EQ(held[0]->due, dayAt(0, 15));
  EXPECT_EQ(held[0]->meta.value(u"slot"), "1");
}

TEST_F(Medications, AsNeededIsOneUndatedOpenReminder) {
  // The two times are ignored for this schedule: one reminder is made, without a due time or a
  // repeat.
  const QString id = state.saveMedication({.name = "Ibuprofen", .sched = "asNeeded", .times = {480, 1200}}, std::nullopt);
  const QList<ReminderPtr> doses = group(id);
  ASSERT_EQ(doses.size(), 1);
  EXPECT_FALSE(doses[0]->due);
  EXPECT_FALSE(doses[0]->done);
  EXPECT_EQ(doses[0]->repeat, RepeatRule{});
  EXPECT_EQ(doses[0]->meta.value(u"asNeeded"), "1");

  state.saveMedication({.name = "Ibuprofen", .times = {480}}, id);
  EXPECT_FALSE(group(id)[0]->meta.contains(u"asNeeded"));
}

TEST_F(Medications, EveryFewHoursIsOneReminderAtTheFirstTime) {
  // Counting from 06:00 in steps of 8 hours gives 06:00, 14:00 and 22:00. At 15:00 the next one is
  // 22:00. The second time, 720, plays no part.
  f.time.advanceTo(dayAt(0, 15));
  const QString id = state.saveMedication(
      {.name = "Antibiotic", .sched = "hours", .times = {360, 720}, .every = 8, .start = dayAt(0, 6)}, std::nullopt);
  const QList<ReminderPtr> doses = group(id);
  ASSERT_EQ(doses.size(), 1);
  EXPECT_EQ(doses[0]->due, dayAt(0, 22));
  EXPECT_EQ(doses[0]->repeat, (RepeatRule{.freq = RepeatFreq::hourly, .interval = 8}));
}

TEST_F(Medications, AFinishedCourseIsStoredDoneAndUndated) {
  // The first day counts, so seven days from day -13 end on day -7, at 23:59. With no dose left
  // the reminder is stored as done, which also keeps it out of medications().
  const QString id = state.saveMedication(
      {.name = "Prednisolone", .start = dayAt(-13, 8), .end = "days", .endDays = 7}, std::nullopt);
  const QList<ReminderPtr> doses = group(id);
  ASSERT_EQ(doses.size(), 1);
  EXPECT_TRUE(doses[0]->done);
  EXPECT_FALSE(doses[0]->due);
  EXPECT_EQ(doses[0]->repeat.until, dayAt(-7, 23, 59));
  EXPECT_TRUE(state.medications().isEmpty());
}

TEST_F(Medications, EditingALongRunningMedicineKeepsItsDoses) {
  // More than a thousand daily doses lie between the start and now. The next one must still be
  // found, and it is tomorrow's, since 08:00 has passed at 09:00.
  const QString id = state.saveMedication({.name = "Thyroxine", .start = dayAt(-3 * 365, 8)}, std::nullopt);
  state.saveMedication({.name = "Thyroxine", .dose = "50 mcg", .start = dayAt(-3 * 365, 8)}, id);
  const ReminderPtr dose = group(id)[0];
  EXPECT_FALSE(dose->done);
  EXPECT_EQ(dose->due, dayAt(1, 8));
}

TEST_F(Medications, ANewSupplyCountClearsTheRefillWarningTheSameKeepsIt) {
  const QString id = state.saveMedication({.name = "Inhaler", .left = 10}, std::nullopt);
  const ReminderPtr dose = group(id)[0];
  // Stands for a warning already given. It is kept while the count stays at 10 and dropped when
  // the count becomes 60 or is left out, so that a new supply can warn again.
  dose->meta.insert("refillWarned", "1");

  state.saveMedication({.name = "Inhaler", .left = 10}, id);
  EXPECT_EQ(dose->meta.value(u"refillWarned"), "1");

  state.saveMedication({.name = "Inhaler", .left = 60}, id);
  EXPECT_FALSE(dose->meta.contains(u"refillWarned"));
  EXPECT_EQ(dose->meta.value(u"left"), "60");

  dose->meta.insert("refillWarned", "1");
  state.saveMedication({.name = "Inhaler"}, id);
  EXPECT_FALSE(dose->meta.contains(u"refillWarned"));
  EXPECT_FALSE(dose->meta.contains(u"left"));
}

TEST_F(Medications, DeletingBinsTheWholeGroupInOneChange) {
  const QString id = state.saveMedication({.name = "Statin", .times = {480, 1320}}, std::nullopt);
  const QString other = state.saveMedication({.name = "Aspirin"}, std::nullopt);
  const QList<ReminderPtr> doses = group(id);

  f.notifications = 0;
  state.deleteMedication(id);

  EXPECT_EQ(f.notifications, 1);
  EXPECT_TRUE(group(id).isEmpty());
  EXPECT_TRUE(doses[0]->deleted);
  EXPECT_TRUE(doses[1]->deleted);
  EXPECT_EQ(group(other).size(), 1);
  const auto deleted = entriesOf(state, "deleted");
  ASSERT_EQ(deleted.size(), 2);
  EXPECT_EQ(deleted[0]->title, "Statin");
  f.flush();
  // Binned reminders stay in the document: two of the deleted medicine and one of the other.
  EXPECT_EQ(f.document("reminders").size(), 3u);
}

// ─── Today's doses ──────────────────────────────────────────────────────────

struct Row {
  QString title;
  DoseState state;
  // The due time of an open or missed dose, the time of the answer for a taken or skipped one. An
  // as-needed medicine has none until it is first taken.
  std::optional<Time> time;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.title.toStdString() << " " << enumName(r.state) << " " << (r.time ? r.time->ms() : -1);
}

QList<Row> rowsOf(const AppState& state) {
  QList<Row> rows;
  for (const DoseToday& d : state.dosesToday()) rows.append({d.reminder->title, d.state, d.time});
  return rows;
}

TEST_F(TodaysDoses, ADoseFromYesterdayNotAnsweredIsMissed) {
  // Saved at 19:00 for 20:00 the same evening. By noon the next day the reminder still stands at
  // the unanswered dose, so it gives one missed row and no row for today's 20:00.
  state.saveMedication({.name = "Statin", .times = {1200}, .start = dayAt(-1, 9)}, std::nullopt);
  f.time.advanceTo(dayAt(0, 12));
  EXPECT_EQ(rowsOf(state), (QList<Row>{{"Statin", DoseState::missed, dayAt(-1, 20)}}));
}

TEST_F(TodaysDoses, TodaysDosesLateDueTakenAndSkipped) {
  // Back to before 08:00, so that the first dose falls on today and not on tomorrow.
  f.time.advanceTo(dayAt(0, 7));
  const QString id = state.saveMedication({.name = "Metformin", .times = {480, 1200}}, std::nullopt);
  state.saveMedication({.name = "Ibuprofen", .sched = "asNeeded"}, std::nullopt);
  f.time.advanceTo(dayAt(0, 12));
  EXPECT_EQ(rowsOf(state), (QList<Row>{{"Metformin", DoseState::late, dayAt(0, 8)},
                                       {"Metformin", DoseState::due, dayAt(0, 20)},
                                       {"Ibuprofen", DoseState::asNeeded, std::nullopt}}));

  f.time.advanceTo(dayAt(0, 12, 5));
  state.takeDose(group(id)[0]);
  EXPECT_EQ(rowsOf(state), (QList<Row>{{"Metformin", DoseState::taken, dayAt(0, 12, 5)},
                                       {"Metformin", DoseState::due, dayAt(0, 20)},
                                       {"Ibuprofen", DoseState::asNeeded, std::nullopt}}));

  f.time.advanceTo(dayAt(0, 20, 30));
  // Slot order still holds after the first dose was answered, so index 1 is the evening dose. Its
  // row then shows 20:30, when it was skipped, and not 20:00.
  state.skipDose(group(id)[1]);
  const ReminderPtr asNeeded = state.medications().last();
  // Taking an as-needed medicine doesn't close it: the state stays asNeeded and the row gains the
  // time it was last taken, which is still shown the next day.
  state.takeDose(asNeeded);
  EXPECT_EQ(rowsOf(state), (QList<Row>{{"Metformin", DoseState::taken, dayAt(0, 12, 5)},
                                       {"Metformin", DoseState::skipped, dayAt(0, 20, 30)},
                                       {"Ibuprofen", DoseState::asNeeded, dayAt(0, 20, 30)}}));

  // Tomorrow yesterday's answers are gone and the next doses are due.
  f.time.advanceTo(dayAt(1, 7));
  EXPECT_EQ(rowsOf(state), (QList<Row>{{"Metformin", DoseState::due, dayAt(1, 8)},
                                       {"Metformin", DoseState::due, dayAt(1, 20)},
                                       {"Ibuprofen", DoseState::asNeeded, dayAt(0, 20, 30)}}));
}

TEST_F(TodaysDoses, AnswersOfClosedMedicationsAndOtherKindsAreLeftOut) {
  f.time.advanceTo(dayAt(0, 7));
  const QString id = state.saveMedication({.name = "Course", .times = {480}}, std::nullopt);
  state.takeDose(group(id)[0]);
  state.deleteMedication(id);
  // An ordinary reminder due today, to show that the date alone doesn't make a row. The taken dose
  // above drops out because its medicine was deleted.
  hold(state, {.title = "Water plants", .due = dayAt(0, 10)});
  EXPECT_TRUE(state.dosesToday().isEmpty());
}

}  // namespace
