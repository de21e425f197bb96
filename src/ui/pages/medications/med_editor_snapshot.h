#pragma once

#include "core/records/med_plan.h"
#include "ui/kit/presenter.h"
#include "ui/pages/reminders/reminder_editor_snapshot.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;
struct Settings;

// What the medication editor works on: a fresh plan (never the stored one, so
// leaving without Save changes nothing) and the group it saves into, none for
// a new medication.
struct MedEditing {
  MedPlan plan;
  std::optional<QString> group;
};

// The plan of the group's first live dose reminder, its live supply count in
// place of the plan's; a fresh plan named after that reminder when it has no
// readable plan; a new medication when the group has no live member.
MedEditing medEditing(const AppState& state, const std::optional<QString>& group);

// The supply count of the group's first live member (meta "left" as a whole
// number, none when it is not one); `fallback` when the member has no count
// or the group has no live member.
std::optional<int> liveSupply(const AppState& state, const std::optional<QString>& group, std::optional<int> fallback);

// The four text fields, as filled when the editor opens and as typed.
struct MedTexts {
  QString name;
  QString dose;
  QString how;
  QString left;
  bool operator==(const MedTexts&) const = default;
};
MedTexts medTexts(const MedPlan& plan);

// A stepper row: label, minus, the value in bold, plus. A value read from
// stored text may lie outside the range; it shows as it is.
struct NumberRowSnapshot {
  QString key;
  QString label;
  int value = 0;
  int lowest = 0;
  int highest = 0;
  bool canLower() const { return value > lowest; }
  bool canRaise() const { return value < highest; }
  bool operator==(const NumberRowSnapshot&) const = default;
};

struct MedEditorSnapshot {
  QString heading;
  bool canDelete = false;
  QList<EditorChoice> forms;
  QList<EditorChoice> scheds;                   // keys "sched-" + value
  std::optional<NumberRowSnapshot> schedNumber;  // every or minHours by schedule
  QList<EditorChoice> weekdays;                 // "days" and "weekly": keys "medday-1" … "medday-7"
  bool scheduled = true;
  QString timesHeading;
  QList<EditorChoice> times;    // keys "time-" + minutes; a press removes the time
  QString addTimeLabel;         // the "addTime" chip
  QList<EditorChoice> presets;  // keys "preset-" + minutes, the ones not chosen yet
  QString startText;
  QList<EditorChoice> ends;  // keys "end-never", "end-date", "end-days"
  QString endDateText;       // the last-day button, for "date"
  std::optional<NumberRowSnapshot> endDays;
  NumberRowSnapshot perDose;
  NumberRowSnapshot refillAt;
  QList<EditorChoice> alerts;  // keys the profile ids; scheduled plans only
  QString alertLine;
  QString description;
  bool operator==(const MedEditorSnapshot&) const = default;
};

MedEditorSnapshot medEditorSnapshot(const MedPlan& plan, bool isNew, const Settings& settings);

// What each control does to the plan.
void chooseForm(MedPlan& plan, const QString& form);
void chooseSched(MedPlan& plan, const QString& sched);
// The number rows by key: "everyDays", "everyHours", "everyWeeks", "minHours", "endDays", "perDose", "refillAt".
void setMedNumber(MedPlan& plan, const QString& key, int value);
void toggleMedDay(MedPlan& plan, int day);
void removeMedTime(MedPlan& plan, int minutes);
// A picked time: the one time for "hours", else added once, the list kept ascending.
void pickMedTime(MedPlan& plan, int minutes);
// A preset: added once, the list kept ascending.
void addMedPreset(MedPlan& plan, int minutes);
void chooseEnd(MedPlan& plan, const QString& end);
void chooseMedProfile(MedPlan& plan, const QString& profileId);

// The date pickers offer 1 January of last year to 1 January five years ahead.
DateBounds medDateBounds(Time now);
// The day the last-day picker opens on: the end date, else a week from now.
QDate endDateShown(const MedPlan& plan, Time now);
void pickStart(MedPlan& plan, const QDate& day);
void pickEndDate(MedPlan& plan, const QDate& day);

// Save's first step: the trimmed texts into the plan, the supply as a whole
// number (none when empty or not one). Then the reason not to save, if any.
void applyMedTexts(MedPlan& plan, const MedTexts& texts);
std::optional<QString> medSaveProblem(const MedPlan& plan);

// The delete dialog's title: "Delete Metformin?", "Delete this medication?".
QString medDeleteTitle(const MedPlan& plan);

}  // namespace mp
