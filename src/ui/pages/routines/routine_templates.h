#pragma once

#include "core/records/meta_map.h"
#include "core/records/record_ptrs.h"
#include "core/records/repeat_rule.h"
#include "core/time/time.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

namespace mp {

class AppState;

// A ready-made routine of the "Add a routine" sheet.
struct RoutineTemplate {
  QString name;
  // A fixed text on the 12-hour clock, whatever the user's clock.
  QString subtitle;
  QString icon;
  RepeatFreq freq = RepeatFreq::daily;
  // 1 Monday … 7 Sunday; only for a weekly routine.
  QList<int> weekdays;
  int hour = 0;
  int minute = 0;
  QStringList steps;
};

// The four templates, in the sheet's order.
const QList<RoutineTemplate>& routineTemplates();
// The line under a template's name: "Every day, 7:00 AM · 6 steps".
QString routineTemplateLine(const RoutineTemplate& t);

// The first due moment of a new routine: the first of today and the next 7
// days that the frequency allows, at that time, today even when the time has
// passed (a morning routine added in the afternoon is today's). Today when
// none of them qualifies.
Time firstRoutineTime(RepeatFreq freq, const QList<int>& weekdays, int hour, int minute, const QDate& today);

// Creates and saves (with an "added" history entry) a routine in the list
// "routines" with one open step per text.
ReminderPtr makeRoutine(AppState& state, const QString& title, RepeatFreq freq, const QList<int>& weekdays, int hour,
                        int minute, const QStringList& steps, const MetaMap& meta = {});
// An own routine from scratch, not saved: empty title, today at 07:00, daily.
ReminderPtr newOwnRoutine(const QDate& today);

// The exercises of a gym day, chosen from words in its name ("Legs + shoulders").
QStringList gymSteps(const QString& workout);

// The gym plan dialog's choices: the workout of each training day (1 Monday
// … 7 Sunday) and the time of day.
struct GymPlan {
  QMap<int, QString> days{{1, QStringLiteral("Chest + triceps")},
                          {3, QStringLiteral("Back + biceps")},
                          {5, QStringLiteral("Legs + shoulders")}};
  QTime at{17, 30};
};

// The workout a day's text names: trimmed, "Workout" when empty.
QString gymWorkoutName(const QString& text);
// "Add 3 gym days", "Add 1 gym day".
QString gymAddLabel(qsizetype days);
// "Added 3 gym days to your routines."
QString gymAddedText(qsizetype days);
// One weekly "Gym: …" routine per training day, in weekday order, marked with meta "plan" "Weekly gym".
QList<ReminderPtr> makeGymPlan(AppState& state, const GymPlan& plan);

}  // namespace mp
