/*
 * Holds the logic of the medication editor apart from its widgets. medEditing gives the plan to
 * start from and medEditorSnapshot turns a plan into the texts, chips and number rows to show. The
 * choose, pick, toggle and set functions each change the plan in place for one user action; they
 * do not build a snapshot, so the caller needs a new one afterwards. Typed texts come in through
 * applyMedTexts, which has to run before medSaveProblem for the check to see them.
 */
#include "ui/pages/medications/med_editor_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace mp {

namespace {

// `value` is what the plan is compared with, and `label` is what the user reads. A label can
// change freely, but a changed value would no longer match plans that hold the old one, and no
// chip would show as selected.
struct Named {
  const char* value;
  const char* label;
};

// Here one word is both the value in the plan and the label.
constexpr std::array<const char*, 9> kForms{"Tablet", "Capsule", "Liquid", "Injection", "Inhaler",
                                            "Drops",  "Cream",   "Patch",  "Other"};
constexpr std::array<Named, 7> kScheds{{{"daily", "Every day"},
                                        {"days", "Certain days"},
                                        {"everyDays", "Every few days"},
                                        {"hours", "Every few hours"},
                                        {"weekly", "Weekly"},
                                        {"monthly", "Monthly"},
                                        {"asNeeded", "As needed"}}};
constexpr std::array<Named, 3> kEnds{{{"never", "No end"}, {"date", "Until a date"}, {"days", "For a number of days"}}};
constexpr std::array<Named, 3> kAlerts{{{"p_loud", "Until taken"}, {"p_standard", "Once"}, {"p_gentle", "Gentle"}}};
struct Preset {
  int minutes;
  const char* label;
};
// Minutes since midnight: 480 is 8 x 60, so 8 AM.
constexpr std::array<Preset, 4> kPresets{
    {{480, "Morning 8 AM"}, {720, "Midday 12 PM"}, {1080, "Evening 6 PM"}, {1320, "Bedtime 10 PM"}}};
// Plans number the weekdays from 1 for Monday to 7 for Sunday, so day 3 is kDays[2], "Wed".
constexpr std::array<const char*, 7> kDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The locale is fixed, so the text is English on any system, such as "Mon 3 Mar".
QString shortDay(Time moment) {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(moment.date(), QStringLiteral("ddd d MMM"));
}

// None for an empty text or one like "2.5". A sign is accepted, so "-3" gives -3.
std::optional<int> wholeNumber(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok, 10);
  return ok ? std::optional(n) : std::nullopt;
}

// Keeps the times free of duplicates and in ascending order: 720 added to 480 and 1320 gives 480,
// 720, 1320, and adding it again changes nothing.
void addTime(MedPlan& plan, int minutes) {
  QList<int> times = plan.times;
  if (!times.contains(minutes)) times.append(minutes);
  std::ranges::sort(times);
  plan.times = times;
}

}  // namespace

// Reads the count from the first reminder of the group. The fallback serves when there is no
// group, no member or no "left" entry; an entry that is there but is not a whole number gives none
// instead.
std::optional<int> liveSupply(const AppState& state, const std::optional<QString>& group, std::optional<int> fallback) {
  if (!group) return fallback;
  const QList<ReminderPtr> members = state.medGroup(*group);
  if (members.isEmpty() || !members.first()->meta.contains(u"left")) return fallback;
  return wholeNumber(members.first()->meta.value(u"left"));
}

MedEditing medEditing(const AppState& state, const std::optional<QString>& group) {
  const QList<ReminderPtr> members = group ? state.medGroup(*group) : QList<ReminderPtr>();
  if (members.isEmpty()) return {};
  const Reminder& first = *members.first();
  // If no plan can be had from the reminder, the editor starts with a default plan that has only
  // the reminder's title as its name.
  MedEditing editing{.plan = planOf(first).value_or(MedPlan{.name = first.title}), .group = group};
  // The plan's own count is just the fallback here; the group's current "left" entry wins over it.
  editing.plan.left = liveSupply(state, group, editing.plan.left);
  return editing;
}

MedTexts medTexts(const MedPlan& plan) {
  return {.name = plan.name, .dose = plan.dose, .how = plan.how,
          .left = plan.left ? QString::number(*plan.left) : QString()};
}

// Fills in only what the chosen schedule and end use; the other optional parts keep their
// defaults. The plan is not changed.
MedEditorSnapshot medEditorSnapshot(const MedPlan& plan, bool isNew, const Settings& settings) {
  MedEditorSnapshot s;
  s.heading = isNew ? QStringLiteral("New medication") : QStringLiteral("Medication");
  s.canDelete = !isNew;
  for (const char* form : kForms) {
    const QString f = QString::fromLatin1(form);
    s.forms.append({.key = f, .label = f, .selected = plan.form == f});
  }
  for (const Named& sched : kScheds)
    s.scheds.append({.key = QStringLiteral("sched-") + QLatin1String(sched.value), .label = QString::fromLatin1(sched.label),
                     .selected = plan.sched == QLatin1String(sched.value)});

  const QString& k = plan.sched;
  // Three schedules share `plan.every`, each with its own unit and range. Their row keys all begin
  // with "every", which setMedNumber relies on.
  if (k == QLatin1String("everyDays"))
    s.schedNumber = NumberRowSnapshot{QStringLiteral("everyDays"), QStringLiteral("Every how many days"), plan.every, 2, 60};
  else if (k == QLatin1String("hours"))
    s.schedNumber = NumberRowSnapshot{QStringLiteral("everyHours"), QStringLiteral("Every how many hours"), plan.every, 1, 24};
  else if (k == QLatin1String("weekly"))
    s.schedNumber = NumberRowSnapshot{QStringLiteral("everyWeeks"), QStringLiteral("Every how many weeks"), plan.every, 1, 12};
  else if (k == QLatin1String("asNeeded"))
    s.schedNumber = NumberRowSnapshot{QStringLiteral("minHours"), QStringLiteral("At least this many hours apart (0 = no limit)"),
                                      plan.minHours, 0, 48};

  if (k == QLatin1String("days") || k == QLatin1String("weekly"))
    for (int day = 1; day <= 7; ++day)
      s.weekdays.append({.key = QStringLiteral("medday-%1").arg(day), .label = QString::fromLatin1(kDays[day - 1]),
                         .selected = plan.weekdays.contains(day)});

  s.scheduled = plan.scheduled();
  if (s.scheduled) {
    const bool hourly = k == QLatin1String("hours");
    s.timesHeading = hourly ? QStringLiteral("First dose of the day") : QStringLiteral("Times");
    // Splits minutes since midnight into hour and minute: 750 gives 12 and 30.
    for (int m : plan.times)
      s.times.append({.key = QStringLiteral("time-%1").arg(m), .label = fmtTime(QTime(m / 60, m % 60), settings.use24h),
                      .icon = QStringLiteral("close")});
    s.addTimeLabel = hourly ? QStringLiteral("Set the time") : QStringLiteral("Add a time");
    // Presets already among the times are left out. An hourly plan gets none, as it has a single
    // first dose time and a preset would add a second.
    if (!hourly)
      for (const Preset& p : kPresets)
        if (!plan.times.contains(p.minutes))
          s.presets.append({.key = QStringLiteral("preset-%1").arg(p.minutes), .label = QString::fromLatin1(p.label)});
    s.startText = shortDay(plan.start);
    for (const Named& end : kEnds)
      s.ends.append({.key = QStringLiteral("end-") + QLatin1String(end.value), .label = QString::fromLatin1(end.label),
                     .selected = plan.end == QLatin1String(end.value)});
    if (plan.end == QLatin1String("date"))
      s.endDateText = plan.endDate ? QStringLiteral("Last day: ") + shortDay(*plan.endDate) : QStringLiteral("Pick the last day");
    if (plan.end == QLatin1String("days"))
      s.endDays = NumberRowSnapshot{QStringLiteral("endDays"), QStringLiteral("How many days"), plan.endDays, 1, 365};
    for (const Named& a : kAlerts)
      s.alerts.append({.key = QString::fromLatin1(a.value), .label = QString::fromLatin1(a.label),
                       .selected = plan.profileId == QLatin1String(a.value)});
    // A profile other than the loud and gentle ones gets the text for a single alert.
    s.alertLine = plan.profileId == QLatin1String("p_loud")     ? QStringLiteral("Keeps reminding you until you press Taken or Skip.")
                  : plan.profileId == QLatin1String("p_gentle") ? QStringLiteral("A soft chime and a note on screen.")
                                                                 : QStringLiteral("One alert at each dose time.");
  }
  s.perDose = {QStringLiteral("perDose"), QStringLiteral("Taken each dose"), plan.perDose, 1, 20};
  s.refillAt = {QStringLiteral("refillAt"), QStringLiteral("Remind me to refill when this many are left"), plan.refillAt, 0, 60};
  s.description = plan.describe(settings);
  return s;
}

void chooseForm(MedPlan& plan, const QString& form) { plan.form = form; }

// Switching keeps the plan's other values and corrects only those the new schedule cannot use.
// Going to "hours" keeps just the first time, and an interval of 1 becomes 8, while an interval of
// 3 stays 3.
void chooseSched(MedPlan& plan, const QString& sched) {
  plan.sched = sched;
  if (sched == QLatin1String("hours")) {
    if (plan.times.size() > 1) plan.times = {plan.times.first()};
    if (plan.every < 2) plan.every = 8;
  } else if (sched == QLatin1String("everyDays")) {
    if (plan.every < 2) plan.every = 2;
  } else if (sched == QLatin1String("weekly")) {
    if (plan.every < 1) plan.every = 1;
  }
}

void setMedNumber(MedPlan& plan, const QString& key, int value) {
  // Takes "everyDays", "everyHours" and "everyWeeks" alike. A key that matches no branch changes
  // nothing.
  if (key.startsWith(QLatin1String("every"))) plan.every = value;
  else if (key == QLatin1String("minHours")) plan.minHours = value;
  else if (key == QLatin1String("endDays")) plan.endDays = value;
  else if (key == QLatin1String("perDose")) plan.perDose = value;
  else if (key == QLatin1String("refillAt")) plan.refillAt = value;
}

// A day switched on goes to the end, so the list is in the order of the clicks, not of the week.
void toggleMedDay(MedPlan& plan, int day) {
  QList<int> days = plan.weekdays;
  if (days.contains(day)) days.removeAll(day);
  else days.append(day);
  plan.weekdays = days;
}

// May take away the last time; for a scheduled plan medSaveProblem then asks for one.
void removeMedTime(MedPlan& plan, int minutes) {
  QList<int> times = plan.times;
  times.removeAll(minutes);
  plan.times = times;
}

void pickMedTime(MedPlan& plan, int minutes) {
  if (plan.sched == QLatin1String("hours")) {
    // An hourly plan has one first dose time, so a new pick replaces it where other schedules add
    // to theirs.
    plan.times = {minutes};
    return;
  }
  addTime(plan, minutes);
}

void addMedPreset(MedPlan& plan, int minutes) { addTime(plan, minutes); }

void chooseEnd(MedPlan& plan, const QString& end) { plan.end = end; }

void chooseMedProfile(MedPlan& plan, const QString& profileId) { plan.profileId = profileId; }

DateBounds medDateBounds(Time now) {
  const int year = now.date().year();
  // For any day in 2025 this gives 1 January 2024 to 1 January 2030.
  return {.first = QDate(year - 1, 1, 1), .last = QDate(year + 5, 1, 1)};
}

// With no end date yet it proposes the day a week from now, without storing it in the plan.
QDate endDateShown(const MedPlan& plan, Time now) { return (plan.endDate ? *plan.endDate : now + days(7)).date(); }

void pickStart(MedPlan& plan, const QDate& day) { plan.start = Time::fromLocal(day); }

void pickEndDate(MedPlan& plan, const QDate& day) { plan.endDate = Time::fromLocal(day); }

void applyMedTexts(MedPlan& plan, const MedTexts& texts) {
  // Trimming turns a name of spaces only into an empty one, which medSaveProblem then rejects.
  plan.name = texts.name.trimmed();
  plan.dose = texts.dose.trimmed();
  plan.how = texts.how.trimmed();
  const QString left = texts.left.trimmed();
  // An empty field means the supply is not counted, and so does a text that is not a whole number.
  plan.left = left.isEmpty() ? std::nullopt : wholeNumber(left);
}

// Gives the first problem found, the name before the times, or none when the plan can be saved.
std::optional<QString> medSaveProblem(const MedPlan& plan) {
  if (plan.name.isEmpty()) return QStringLiteral("Give the medication a name.");
  if (plan.scheduled() && plan.times.isEmpty()) return QStringLiteral("Add at least one time.");
  return std::nullopt;
}

QString medDeleteTitle(const MedPlan& plan) {
  return QStringLiteral("Delete ") + (plan.name.isEmpty() ? QStringLiteral("this medication") : plan.name) +
         QLatin1Char('?');
}

}  // namespace mp
