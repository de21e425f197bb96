/*
 * Builds routines, which are reminders of kind routine, from a fixed template, a weekly gym plan
 * or a blank start. makeRoutine does the saving: it takes the due moment from firstRoutineTime,
 * turns the step texts into subtasks and hands the finished record to AppState. makeGymPlan calls
 * it once per training day, with a title from gymWorkoutName and steps from gymSteps.
 * newOwnRoutine returns a record that AppState has not seen yet. The other functions supply the
 * template list and the texts shown around it.
 */
#include "ui/pages/routines/routine_templates.h"

#include "core/records/item_kind.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"

#include <algorithm>
#include <utility>

namespace mp {

namespace {

// Only 1 takes the singular, so 0 reads "0 gym days". The add label and the confirmation both go
// through here and so word the count alike.
QString gymDays(qsizetype days) {
  return QString::number(days) + (days == 1 ? QStringLiteral(" gym day") : QStringLiteral(" gym days"));
}

}  // namespace

// The list is built on the first call and not changed afterwards, so references to it and to its
// entries stay valid. An entry's position is also its key in the sheet (index 2 is "tpl-2"). The
// subtitles are plain texts: a change to freq, weekdays, hour or minute needs the same change
// there.
const QList<RoutineTemplate>& routineTemplates() {
  static const QList<RoutineTemplate> templates{
      {.name = QStringLiteral("Morning routine"),
       .subtitle = QStringLiteral("Every day, 7:00 AM"),
       .icon = QStringLiteral("wb_twilight"),
       .freq = RepeatFreq::daily,
       .hour = 7,
       .steps = {QStringLiteral("Drink a glass of water"), QStringLiteral("Stretch for 5 minutes"),
                 QStringLiteral("Make the bed"), QStringLiteral("Shower and get ready"), QStringLiteral("Breakfast"),
                 QStringLiteral("Look at today's plan")}},
      {.name = QStringLiteral("Evening wind-down"),
       .subtitle = QStringLiteral("Every day, 9:30 PM"),
       .icon = QStringLiteral("bedtime"),
       .freq = RepeatFreq::daily,
       .hour = 21,
       .minute = 30,
       .steps = {QStringLiteral("Tidy up for 10 minutes"), QStringLiteral("Lay out tomorrow's clothes"),
                 QStringLiteral("Check tomorrow in Mirel Pindle"), QStringLiteral("Phone on the charger"),
                 QStringLiteral("Lights out by 10:30")}},
      {.name = QStringLiteral("Workday start"),
       .subtitle = QStringLiteral("Weekdays, 9:00 AM"),
       .icon = QStringLiteral("work"),
       .freq = RepeatFreq::weekdays,
       .hour = 9,
       .steps = {QStringLiteral("Check email"), QStringLiteral("Look at the calendar"),
                 QStringLiteral("Pick the top 3 things for today"), QStringLiteral("Clear yesterday's follow-ups")}},
      {.name = QStringLiteral("Sunday reset"),
       .subtitle = QStringLiteral("Sundays, 10:00 AM"),
       .icon = QStringLiteral("cleaning_services"),
       .freq = RepeatFreq::weekly,
       .weekdays = {7},
       .hour = 10,
       .steps = {QStringLiteral("Laundry"), QStringLiteral("Change the sheets"), QStringLiteral("Plan the week's meals"),
                 QStringLiteral("Grocery list"), QStringLiteral("Look over next week")}},
  };
  return templates;
}

// The count follows the list itself. The fixed plural suits these templates, as the shortest has
// four steps.
QString routineTemplateLine(const RoutineTemplate& t) {
  return t.subtitle + QStringLiteral(" · ") + QString::number(t.steps.size()) + QStringLiteral(" steps");
}

Time firstRoutineTime(RepeatFreq freq, const QList<int>& weekdays, int hour, int minute, const QDate& today) {
  // Today is tried first, then each following day. For weekdays {7} on a Wednesday, offsets 0 to 3
  // give days 3 to 6 and offset 4 gives 7, so the routine starts that Sunday.
  for (int offset = 0; offset <= 7; ++offset) {
    const QDate day = today.addDays(offset);
    bool fits = true;
    // Monday to Friday are 1 to 5. On a Saturday, offsets 0 and 1 give 6 and 7, and offset 2 gives
    // Monday.
    if (freq == RepeatFreq::weekdays) fits = day.dayOfWeek() <= 5;
    // An empty list sets no limit, so a weekly routine without weekdays starts today.
    if (freq == RepeatFreq::weekly) fits = weekdays.isEmpty() || weekdays.contains(day.dayOfWeek());
    if (fits) return Time::fromLocal(day, QTime(hour, minute));
  }
  // Reached only by a weekly list with no value from 1 to 7, because the loop has passed every day
  // of the week.
  return Time::fromLocal(today, QTime(hour, minute));
}

ReminderPtr makeRoutine(AppState& state, const QString& title, RepeatFreq freq, const QList<int>& weekdays, int hour,
                        int minute, const QStringList& steps, const MetaMap& meta) {
  // The weekdays are stored only for a weekly routine. With another frequency firstRoutineTime
  // ignores them too, so a leftover list affects neither the due date nor the rule.
  auto routine = std::make_shared<Reminder>(Reminder{
      .title = title,
      .due = firstRoutineTime(freq, weekdays, hour, minute, now().date()),
      .listId = ItemKindX::defaultList(ItemKind::routine),
      .repeat = {.freq = freq, .weekdays = freq == RepeatFreq::weekly ? weekdays : QList<int>()},
      .kind = ItemKind::routine,
      .meta = meta,
  });
  // The steps go in before the save, so AppState receives the whole routine in one upsert.
  for (const QString& text : steps) routine->subtasks.append(SubTask{.text = text});
  state.upsertReminder(routine, true);
  return routine;
}

ReminderPtr newOwnRoutine(const QDate& today) {
  return std::make_shared<Reminder>(Reminder{
      .due = Time::fromLocal(today, QTime(7, 0)),
      .listId = ItemKindX::defaultList(ItemKind::routine),
      .repeat = {.freq = RepeatFreq::daily},
      .kind = ItemKind::routine,
  });
}

// Each group whose keyword occurs in the name adds its exercises, in table order and not in the
// order of the words. "Chest + triceps" gives the warm-up, three chest and two triceps exercises,
// core and stretch: eight steps. "Triceps + chest" gives the same list.
QStringList gymSteps(const QString& workout) {
  // Keywords in the table's order; "tri" also matches "triceps", "bi" "biceps".
  static const QList<std::pair<QStringList, QStringList>> groups{
      {{QStringLiteral("chest")},
       {QStringLiteral("Bench press 4×8"), QStringLiteral("Incline dumbbell press 3×10"),
        QStringLiteral("Cable flyes 3×12")}},
      {{QStringLiteral("tri")}, {QStringLiteral("Tricep pushdowns 3×12"), QStringLiteral("Overhead extension 3×12")}},
      {{QStringLiteral("back")},
       {QStringLiteral("Lat pulldown or pull-ups 4×8"), QStringLiteral("Barbell rows 4×8"),
        QStringLiteral("Seated cable row 3×10")}},
      {{QStringLiteral("bi")}, {QStringLiteral("Bicep curls 3×12"), QStringLiteral("Hammer curls 3×12")}},
      {{QStringLiteral("leg")},
       {QStringLiteral("Squats 4×8"), QStringLiteral("Romanian deadlifts 3×10"), QStringLiteral("Leg press 3×12"),
        QStringLiteral("Calf raises 3×15")}},
      {{QStringLiteral("shoulder")}, {QStringLiteral("Overhead press 4×8"), QStringLiteral("Lateral raises 3×15")}},
      {{QStringLiteral("cardio"), QStringLiteral("run")}, {QStringLiteral("Cardio 30 min")}},
  };
  // The keywords are lower case, so the name has to be as well for contains to find them.
  const QString name = workout.toLower();
  QStringList steps{QStringLiteral("Warm up (10 min)")};
  for (const auto& [keywords, added] : groups)
    if (std::ranges::any_of(keywords, [&](const QString& k) { return name.contains(k); })) steps << added;
  // A size of 1 means that only the warm-up is there and no group matched. A day named "Workout"
  // therefore gets general entries, five steps in all.
  if (steps.size() == 1) steps << QStringLiteral("Main lifts") << QStringLiteral("Accessories");
  steps << QStringLiteral("Core (10 min)") << QStringLiteral("Stretch (5 min)");
  return steps;
}

QString gymWorkoutName(const QString& text) {
  const QString name = text.trimmed();
  return name.isEmpty() ? QStringLiteral("Workout") : name;
}

QString gymAddLabel(qsizetype days) { return QStringLiteral("Add ") + gymDays(days); }

QString gymAddedText(qsizetype days) { return QStringLiteral("Added ") + gymDays(days) + QStringLiteral(" to your routines."); }

QList<ReminderPtr> makeGymPlan(AppState& state, const GymPlan& plan) {
  MetaMap meta;
  meta.insert(QStringLiteral("plan"), QStringLiteral("Weekly gym"));
  QList<ReminderPtr> made;
  // QMap iterates by ascending key, which puts the routines in weekday order. An empty plan saves
  // nothing and returns an empty list.
  for (auto day = plan.days.cbegin(); day != plan.days.cend(); ++day) {
    // The name is settled once for both title and steps, so a blank day becomes "Gym: Workout"
    // with the general steps.
    const QString name = gymWorkoutName(day.value());
    made << makeRoutine(state, QStringLiteral("Gym: ") + name, RepeatFreq::weekly, {day.key()}, plan.at.hour(),
                        plan.at.minute(), gymSteps(name), meta);
  }
  return made;
}

}  // namespace mp
