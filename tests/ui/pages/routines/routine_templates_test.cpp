#include "ui/pages/routines/routine_templates.h"

#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

const QString kWarmUp = QStringLiteral("Warm up (10 min)");
const QStringList kClose{QStringLiteral("Core (10 min)"), QStringLiteral("Stretch (5 min)")};

QStringList framed(const QStringList& middle) { return QStringList{kWarmUp} + middle + kClose; }

TEST(GymSteps, WordsInTheDayNamePickTheExercises) {
  const struct {
    const char* name;
    QStringList steps;
  } cases[] = {
      {"Chest + triceps",
       framed({"Bench press 4×8", "Incline dumbbell press 3×10", "Cable flyes 3×12", "Tricep pushdowns 3×12",
               "Overhead extension 3×12"})},
      {"Back + biceps",
       framed({"Lat pulldown or pull-ups 4×8", "Barbell rows 4×8", "Seated cable row 3×10", "Bicep curls 3×12",
               "Hammer curls 3×12"})},
      {"Legs + shoulders",
       framed({"Squats 4×8", "Romanian deadlifts 3×10", "Leg press 3×12", "Calf raises 3×15", "Overhead press 4×8",
               "Lateral raises 3×15"})},
      {"Upper body", framed({"Main lifts", "Accessories"})},
      {"Full body", framed({"Main lifts", "Accessories"})},
      {"Workout", framed({"Main lifts", "Accessories"})},
      // "bi" in "bike" matches the biceps group.
      {"Run and bike", framed({"Bicep curls 3×12", "Hammer curls 3×12", "Cardio 30 min"})},
      {"CARDIO", framed({"Cardio 30 min"})},
  };
  for (const auto& c : cases) EXPECT_EQ(gymSteps(QString::fromUtf8(c.name)), c.steps) << c.name;
  // The multiplication sign, never the letter x.
  EXPECT_TRUE(gymSteps(QStringLiteral("chest")).at(1).contains(QChar(0x00D7)));
}

TEST(FirstRoutineTime, TheFirstDayTheRepeatAllowsTodayIncluded) {
  const QDate wednesday(2026, 12, 16), saturday(2026, 12, 19), sunday(2026, 12, 20);
  const struct {
    const char* what;
    RepeatFreq freq;
    QList<int> weekdays;
    QDate today;
    QDate due;
  } cases[] = {
      {"Sunday reset on a Wednesday", RepeatFreq::weekly, {7}, wednesday, sunday},
      {"Sunday reset on a Sunday", RepeatFreq::weekly, {7}, sunday, sunday},
      {"Workday start on a Saturday", RepeatFreq::weekdays, {}, saturday, QDate(2026, 12, 21)},
      {"Workday start on a Wednesday", RepeatFreq::weekdays, {}, wednesday, wednesday},
      {"daily", RepeatFreq::daily, {}, saturday, saturday},
      {"weekly without days", RepeatFreq::weekly, {}, saturday, saturday},
      {"weekly on a day that does not exist", RepeatFreq::weekly, {9}, saturday, saturday},
  };
  for (const auto& c : cases)
    EXPECT_EQ(firstRoutineTime(c.freq, c.weekdays, 10, 0, c.today), Time::fromLocal(c.due, QTime(10, 0))) << c.what;
}

class MakingRoutines : public testing::Test {
 protected:
  MakingRoutines() : state(loadUnseeded(f)) {}
  StateFixture f;  // Wednesday 16 December 2026, 09:00
  AppState& state;
};

TEST_F(MakingRoutines, ATemplateIsSavedWithItsStepsAndAnAddedEntry) {
  const RoutineTemplate& sunday = routineTemplates().at(3);
  ASSERT_EQ(sunday.name, "Sunday reset");
  EXPECT_EQ(routineTemplateLine(sunday), "Sundays, 10:00 AM · 5 steps");
  const ReminderPtr r =
      makeRoutine(state, sunday.name, sunday.freq, sunday.weekdays, sunday.hour, sunday.minute, sunday.steps);
  ASSERT_EQ(state.routines().size(), 1);
  EXPECT_EQ(state.routines().first()->id, r->id);
  EXPECT_EQ(r->kind, ItemKind::routine);
  EXPECT_EQ(r->listId, "routines");
  EXPECT_EQ(r->due, Time::fromLocal(2026, 12, 20, 10, 0));
  EXPECT_EQ(r->repeat.freq, RepeatFreq::weekly);
  EXPECT_EQ(r->repeat.weekdays, QList<int>{7});
  ASSERT_EQ(r->subtasks.size(), 5);
  EXPECT_EQ(r->subtasks[0].text, "Laundry");
  EXPECT_FALSE(r->subtasks[0].done);
  EXPECT_NE(r->subtasks[0].id, r->subtasks[1].id);
  EXPECT_EQ(entriesOf(state, QStringLiteral("added")).size(), 1);

  // A daily template added after its time is today's all the same.
  const RoutineTemplate& morning = routineTemplates().at(0);
  const ReminderPtr m = makeRoutine(state, morning.name, morning.freq, {}, morning.hour, morning.minute, morning.steps);
  EXPECT_EQ(m->due, dayAt(0, 7));
  EXPECT_TRUE(m->repeat.weekdays.isEmpty());
  EXPECT_EQ(state.routinesToday().size(), 1);
}

TEST_F(MakingRoutines, TheDefaultGymPlanMakesThreeWeeklyDays) {
  const QList<ReminderPtr> made = makeGymPlan(state, GymPlan{});
  ASSERT_EQ(made.size(), 3);
  const struct {
    const char* title;
    int weekday;
    QDate due;
  } expected[] = {
      {"Gym: Chest + triceps", 1, QDate(2026, 12, 21)},
      {"Gym: Back + biceps", 3, QDate(2026, 12, 16)},
      {"Gym: Legs + shoulders", 5, QDate(2026, 12, 18)},
  };
  for (int i = 0; i < 3; ++i) {
    const Reminder& r = *made[i];
    EXPECT_EQ(r.title, expected[i].title);
    EXPECT_EQ(r.repeat.freq, RepeatFreq::weekly);
    EXPECT_EQ(r.repeat.weekdays, QList<int>{expected[i].weekday});
    EXPECT_EQ(r.due, Time::fromLocal(expected[i].due, QTime(17, 30))) << r.title.toStdString();
    EXPECT_EQ(r.meta.value(u"plan"), "Weekly gym");
    EXPECT_EQ(r.subtasks.size(), gymSteps(r.title.mid(5)).size());
  }
  EXPECT_EQ(gymAddedText(made.size()), "Added 3 gym days to your routines.");
  EXPECT_EQ(gymAddLabel(3), "Add 3 gym days");
  EXPECT_EQ(gymAddLabel(1), "Add 1 gym day");
  EXPECT_EQ(gymAddedText(1), "Added 1 gym day to your routines.");
}

TEST_F(MakingRoutines, AnEmptiedDayIsAWorkout) {
  GymPlan plan;
  plan.days = {{6, QStringLiteral("   ")}};
  plan.at = QTime(8, 15);
  const QList<ReminderPtr> made = makeGymPlan(state, plan);
  ASSERT_EQ(made.size(), 1);
  EXPECT_EQ(made[0]->title, "Gym: Workout");
  EXPECT_EQ(made[0]->due, Time::fromLocal(2026, 12, 19, 8, 15));
  ASSERT_EQ(made[0]->subtasks.size(), 5);
  EXPECT_EQ(made[0]->subtasks[1].text, "Main lifts");
}

TEST_F(MakingRoutines, AnOwnRoutineIsNotSaved) {
  const ReminderPtr own = newOwnRoutine(QDate(2026, 12, 16));
  EXPECT_TRUE(own->title.isEmpty());
  EXPECT_EQ(own->kind, ItemKind::routine);
  EXPECT_EQ(own->listId, "routines");
  EXPECT_EQ(own->due, dayAt(0, 7));
  EXPECT_EQ(own->repeat.freq, RepeatFreq::daily);
  EXPECT_TRUE(state.routines().isEmpty());
}

}  // namespace
}  // namespace mp::test
