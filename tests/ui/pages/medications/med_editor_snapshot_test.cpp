// test-zones: UTC Europe/London
#include "ui/pages/medications/med_editor_snapshot.h"

#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Wednesday 16 December 2026, 09:00.
class MedEditorHandlers : public testing::Test {
 protected:
  // With the 24-hour clock on, 480 minutes reads "08:00". The preset labels are expected in their
  // 12 PM form all the same.
  MedEditorHandlers() { settings.use24h = true; }
  // Computes a new snapshot from the fixture's current plan and settings. Call it again after each
  // handler, because a snapshot already held does not follow later changes to the plan.
  MedEditorSnapshot snapshot(bool isNew = false) const { return medEditorSnapshot(plan, isNew, settings); }
  QStringList labels(const QList<EditorChoice>& choices) const {
    QStringList out;
    for (const EditorChoice& c : choices) out << c.label;
    return out;
  }
  // Collects the keys of all marked choices, so comparing the whole list proves that the expected
  // chip is chosen and also that no other one is.
  QStringList selected(const QList<EditorChoice>& choices) const {
    QStringList out;
    for (const EditorChoice& c : choices)
      if (c.selected) out << c.key;
    return out;
  }

  // Members are constructed in this order, so the fake clock exists before the settings and the
  // plan do.
  FakeTime time;
  Settings settings;
  MedPlan plan;
};

TEST_F(MedEditorHandlers, ANewPlanShowsItsDefaults) {
  const MedEditorSnapshot s = snapshot(true);
  EXPECT_EQ(s.heading, "New medication");
  EXPECT_FALSE(s.canDelete);
  EXPECT_EQ(selected(s.forms), QStringList{"Tablet"});
  EXPECT_EQ(selected(s.scheds), QStringList{"sched-daily"});
  // A daily plan has no interval to set, so this optional is empty.
  EXPECT_FALSE(s.schedNumber);
  EXPECT_TRUE(s.weekdays.isEmpty());
  EXPECT_EQ(s.timesHeading, "Times");
  EXPECT_EQ(labels(s.times), QStringList{"08:00"});
  EXPECT_EQ(s.addTimeLabel, "Add a time");
  EXPECT_EQ(labels(s.presets), (QStringList{"Midday 12 PM", "Evening 6 PM", "Bedtime 10 PM"}));
  EXPECT_EQ(s.startText, "Wed 16 Dec");
  EXPECT_EQ(selected(s.ends), QStringList{"end-never"});
  EXPECT_TRUE(s.endDateText.isEmpty());
  EXPECT_EQ(selected(s.alerts), QStringList{"p_loud"});
  EXPECT_EQ(s.alertLine, "Keeps reminding you until you press Taken or Skip.");
  EXPECT_EQ(s.description, "Every day at 08:00");
  // The same plan seen as a stored one: only isNew differs, and it changes the heading and allows
  // deleting.
  EXPECT_EQ(snapshot(false).heading, "Medication");
  EXPECT_TRUE(snapshot(false).canDelete);
}

TEST_F(MedEditorHandlers, ChoosingASchedule) {
  // Times are minutes from midnight: 480 is 8 × 60, so 08:00, and 1200 is 20:00. Choosing hours
  // keeps only the first time, so {480, 720, 1080} becomes {480}. Too low an interval is raised,
  // from 1 to 8 for hours, from 1 to 2 for everyDays and from 0 to 1 for weekly, while one in
  // range, such as 5 days, stays.
  const struct {
    const char* sched;
    QList<int> times;
    int every;
    QList<int> wantTimes;
    int wantEvery;
    const char* numberKey;  // "" for none
  } cases[] = {
      {"hours", {480, 1200}, 2, {480}, 2, "everyHours"},
      {"hours", {480, 720, 1080}, 1, {480}, 8, "everyHours"},
      {"everyDays", {480, 1200}, 1, {480, 1200}, 2, "everyDays"},
      {"everyDays", {480}, 5, {480}, 5, "everyDays"},
      {"weekly", {480}, 0, {480}, 1, "everyWeeks"},
      {"weekly", {480}, 3, {480}, 3, "everyWeeks"},
      {"asNeeded", {480}, 1, {480}, 1, "minHours"},
      {"monthly", {480}, 1, {480}, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sched);
    // Each row starts from a fresh plan, so the schedule and times of the row before cannot leak
    // into it.
    plan = MedPlan{.times = c.times, .every = c.every};
    chooseSched(plan, QString::fromLatin1(c.sched));
    EXPECT_EQ(plan.sched, c.sched);
    EXPECT_EQ(plan.times, c.wantTimes);
    EXPECT_EQ(plan.every, c.wantEvery);
    const MedEditorSnapshot s = snapshot();
    // The number row is optional, and monthly has none, so it is tested before its key is read.
    EXPECT_EQ(s.schedNumber ? s.schedNumber->key : QString(), c.numberKey);
  }
}

// Only an interval below 2 becomes 8; the default 2 stays 2 hours.
TEST_F(MedEditorHandlers, EveryFewHoursFromTheFirstTime) {
  // The interval of 1 is raised to 8 and the 20:00 time is dropped, which gives "Every 8 hours
  // from 08:00".
  plan.times = {480, 1200};
  plan.every = 1;
  chooseSched(plan, QStringLiteral("hours"));
  const MedEditorSnapshot s = snapshot();
  EXPECT_EQ(s.description, "Every 8 hours from 08:00");
  EXPECT_EQ(s.timesHeading, "First dose of the day");
  EXPECT_EQ(s.addTimeLabel, "Set the time");
  // This schedule holds a single first time, so no further times are suggested.
  EXPECT_TRUE(s.presets.isEmpty());
  pickMedTime(plan, 420);  // a picked time replaces it
  EXPECT_EQ(plan.times, QList<int>{420});
}

TEST_F(MedEditorHandlers, TimesStayAscendingWithoutRepeats) {
  // The default plan already holds 480. The second 720 is ignored and 360 is sorted in front, so
  // three picks leave three times, not four.
  pickMedTime(plan, 720);
  pickMedTime(plan, 720);
  pickMedTime(plan, 360);
  EXPECT_EQ(plan.times, (QList<int>{360, 480, 720}));
  addMedPreset(plan, 1080);
  // A preset is offered only while its time is not in the plan: 1080 is 18:00, so Evening goes
  // away when added and comes back when removed.
  EXPECT_FALSE(labels(snapshot().presets).contains("Evening 6 PM"));
  removeMedTime(plan, 1080);
  EXPECT_TRUE(labels(snapshot().presets).contains("Evening 6 PM"));
  EXPECT_EQ(plan.times, (QList<int>{360, 480, 720}));
  // The plan stores minutes, so changing the clock setting alters the labels alone.
  settings.use24h = false;
  EXPECT_EQ(labels(snapshot().times), (QStringList{"6:00 AM", "8:00 AM", "12:00 PM"}));
}

TEST_F(MedEditorHandlers, CertainDays) {
  chooseSched(plan, QStringLiteral("days"));
  // Days are numbered from Monday as 1, so 1 and 4 are Mon and Thu. Toggling a day a second time
  // takes it out again.
  toggleMedDay(plan, 1);
  toggleMedDay(plan, 4);
  MedEditorSnapshot s = snapshot();
  EXPECT_EQ(selected(s.weekdays), (QStringList{"medday-1", "medday-4"}));
  EXPECT_EQ(labels(s.weekdays), (QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
  EXPECT_EQ(s.description, "Mon, Thu at 08:00");
  toggleMedDay(plan, 1);
  toggleMedDay(plan, 4);
  EXPECT_TRUE(plan.weekdays.isEmpty());
  EXPECT_EQ(snapshot().description, "Wed at 08:00");  // the start's weekday
}

TEST_F(MedEditorHandlers, NumberRowsKeepTheirRanges) {
  // The last two columns say whether the stepper may go down or up from the value. The rows mark
  // the ends: 2 to 60 days, 1 to 24 hours, at most 12 weeks, and 0 to 48 hours between doses taken
  // as needed.
  const struct {
    const char* sched;
    const char* key;
    int value;
    bool lower;
    bool raise;
  } cases[] = {
      {"everyDays", "everyDays", 2, false, true},  {"everyDays", "everyDays", 60, true, false},
      {"everyDays", "everyDays", 75, true, false},  // stored beyond the range: shown as it is
      {"hours", "everyHours", 1, false, true},     {"hours", "everyHours", 24, true, false},
      {"weekly", "everyWeeks", 12, true, false},   {"asNeeded", "minHours", 0, false, true},
      {"asNeeded", "minHours", 1, true, true},     {"asNeeded", "minHours", 48, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    plan = MedPlan{.sched = QString::fromLatin1(c.sched)};
    // The value is stored without clamping: 75 days stays 75, and 1 hour stays 1 although
    // chooseSched would have made it 8.
    setMedNumber(plan, QString::fromLatin1(c.key), c.value);
    const std::optional<NumberRowSnapshot> row = snapshot().schedNumber;
    // Stops the test here if the row is missing, since the lines below read through the optional.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->key, c.key);
    EXPECT_EQ(row->value, c.value);
    EXPECT_EQ(row->canLower(), c.lower);
    EXPECT_EQ(row->canRaise(), c.raise);
  }
  // These two numbers have rows of their own beside schedNumber, so they can be set on the
  // as-needed plan that the loop leaves behind.
  setMedNumber(plan, QStringLiteral("perDose"), 3);
  setMedNumber(plan, QStringLiteral("refillAt"), 0);
  const MedEditorSnapshot s = snapshot();
  EXPECT_EQ(s.perDose.value, 3);
  EXPECT_EQ(s.refillAt.value, 0);
  EXPECT_FALSE(s.refillAt.canLower());
}

TEST_F(MedEditorHandlers, TheCourse) {
  chooseEnd(plan, QStringLiteral("date"));
  EXPECT_EQ(snapshot().endDateText, "Pick the last day");
  // With no end date picked, the picker starts a week on: 16 December plus 7 days is the 23rd.
  // Once a date is picked, that date is shown instead.
  EXPECT_EQ(endDateShown(plan, now()), QDate(2026, 12, 23));
  pickEndDate(plan, QDate(2027, 1, 8));
  EXPECT_EQ(snapshot().endDateText, "Last day: Fri 8 Jan");
  EXPECT_EQ(endDateShown(plan, now()), QDate(2027, 1, 8));
  chooseEnd(plan, QStringLiteral("days"));
  EXPECT_EQ(snapshot().endDays->label, "How many days");
  EXPECT_EQ(snapshot().endDays->highest, 365);
  pickStart(plan, QDate(2026, 12, 20));
  EXPECT_EQ(plan.start, Time::fromLocal(QDate(2026, 12, 20)));
  EXPECT_EQ(snapshot().startText, "Sun 20 Dec");
  // With the clock in 2026, the range runs from 1 January of the year before to 1 January five
  // years later.
  const DateBounds bounds = medDateBounds(now());
  EXPECT_EQ(bounds.first, QDate(2025, 1, 1));
  EXPECT_EQ(bounds.last, QDate(2031, 1, 1));
}

// The plan itself keeps its times, as the asNeeded row in ChoosingASchedule shows; the snapshot is
// what leaves out the times and alerts.
TEST_F(MedEditorHandlers, AsNeededHasNoTimesNorAlert) {
  chooseSched(plan, QStringLiteral("asNeeded"));
  const MedEditorSnapshot s = snapshot();
  EXPECT_FALSE(s.scheduled);
  EXPECT_TRUE(s.times.isEmpty());
  EXPECT_TRUE(s.alerts.isEmpty());
  EXPECT_EQ(s.schedNumber->label, "At least this many hours apart (0 = no limit)");
}

TEST_F(MedEditorHandlers, TheAlertLineFollowsTheProfile) {
  // The line depends on the profile id, and p_standard and p_custom share one text.
  const struct {
    const char* profile;
    const char* line;
  } cases[] = {
      {"p_loud", "Keeps reminding you until you press Taken or Skip."},
      {"p_gentle", "A soft chime and a note on screen."},
      {"p_standard", "One alert at each dose time."},
      {"p_custom", "One alert at each dose time."},
  };
  for (const auto& c : cases) {
    chooseMedProfile(plan, QString::fromLatin1(c.profile));
    EXPECT_EQ(snapshot().alertLine, c.line) << c.profile;
  }
}

TEST_F(MedEditorHandlers, SavingReadsTheFieldsThenChecks) {
  const struct {
    MedTexts texts;
    std::optional<int> left;
    std::optional<QString> problem;
  } cases[] = {
      {{.name = "  Metformin ", .dose = " 500 mg", .left = " 24 "}, 24, std::nullopt},
      {{.name = "Metformin", .left = "30 tablets"}, std::nullopt, std::nullopt},
      {{.name = "Metformin", .left = ""}, std::nullopt, std::nullopt},
      {{.name = "   "}, std::nullopt, "Give the medication a name."},
  };
  for (const auto& c : cases) {
    // Starting from a supply of 12 proves that text which is not a number, such as "30 tablets",
    // clears the old count instead of leaving it. That is no reason to refuse the save.
    plan = MedPlan{.left = 12};
    applyMedTexts(plan, c.texts);
    EXPECT_EQ(plan.name, c.texts.name.trimmed());
    EXPECT_EQ(plan.dose, c.texts.dose.trimmed());
    EXPECT_EQ(plan.left, c.left);
    // The check runs after the fields are read, so a name of spaces has already been trimmed to
    // nothing when it is tested.
    EXPECT_EQ(medSaveProblem(plan), c.problem);
  }
  plan = MedPlan{.name = "Metformin"};
  // 480 is the only default time, so removing it leaves a named plan with no times. Changing to as
  // needed then lifts the objection, because that schedule needs none.
  removeMedTime(plan, 480);
  EXPECT_EQ(medSaveProblem(plan), "Add at least one time.");
  chooseSched(plan, QStringLiteral("asNeeded"));
  EXPECT_FALSE(medSaveProblem(plan));
}

TEST_F(MedEditorHandlers, TheDeleteTitleUsesTheSavedName) {
  EXPECT_EQ(medDeleteTitle(MedPlan{.name = "Metformin"}), "Delete Metformin?");
  EXPECT_EQ(medDeleteTitle(MedPlan{}), "Delete this medication?");
}

TEST_F(MedEditorHandlers, TheFieldsAreFilledFromThePlan) {
  EXPECT_EQ(medTexts(MedPlan{.name = "A", .dose = "1", .how = "h", .left = 24}),
            (MedTexts{.name = "A", .dose = "1", .how = "h", .left = "24"}));
  // A plan without a supply count leaves the field blank rather than showing 0, and applyMedTexts
  // reads a blank field back as no count.
  EXPECT_EQ(medTexts(MedPlan{}).left, "");
}

}  // namespace
}  // namespace mp::test
