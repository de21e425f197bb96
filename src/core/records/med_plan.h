#pragma once

#include "core/json/json.h"
#include "core/records/repeat_rule.h"
#include "core/time/clock.h"
#include "core/time/time.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Reminder;
struct Settings;

// A medicine's plan: its dose and form, schedule, course and supply. A
// medication is not a record of its own but a group of dose reminders (kind
// medication), one per daily dose time, one undated for "asNeeded"; each
// carries this plan as compact JSON text in meta "plan" and shares the group id
// in meta "med" (see ReminderService::saveMedication). Build one with
// designated fields; those left out take the defaults below:
//   MedPlan{.name = u"Vitamin D"_s, .times = {480, 1200}}
// The editor changes the fields in place on a working copy.
struct MedPlan {
  QString name;
  // The amount per dose as typed.
  QString dose;
  // "Tablet", "Capsule", "Liquid", "Injection", "Inhaler", "Drops", "Cream",
  // "Patch", "Other"; any text is kept.
  QString form = QStringLiteral("Tablet");
  // How to take it.
  QString how;
  // "daily", "days" (on `weekdays`), "everyDays", "hours", "weekly", "monthly"
  // or "asNeeded"; any other text is treated as "daily".
  QString sched = QStringLiteral("daily");
  // Dose times in minutes after midnight (480 = 08:00); the editor keeps them
  // ascending without repeats. For "hours" only the first counts.
  QList<int> times{480};
  // 1 = Monday … 7 = Sunday, in the order chosen, without repeats; empty means
  // the weekday of `start`. For "days" and "weekly".
  QList<int> weekdays;
  // Days for "everyDays", hours for "hours", weeks for "weekly".
  int every = 2;
  // The first day of the course; only its local date counts.
  Time start = now();
  // How the course ends: "never", "date" (on `endDate`) or "days" (`endDays`
  // days, the start day counted).
  QString end = QStringLiteral("never");
  std::optional<Time> endDate;
  int endDays = 7;
  // Units at hand when saved; none means the supply is not counted. Once
  // saved, meta "left" of the dose reminders is the live count.
  std::optional<int> left;
  int perDose = 1;
  // Warn about a refill at this many units or fewer; 0 never warns.
  int refillAt = 5;
  // For "asNeeded": the least hours between two doses; 0 means no limit.
  int minHours = 4;
  // The dose reminders' alert profile: "p_loud", "p_standard", "p_gentle".
  QString profileId = QStringLiteral("p_loud");

  // Every kind but "asNeeded" has dose times.
  bool scheduled() const { return sched != QLatin1String("asNeeded"); }

  // The 17 keys in field order, none as null, `start` and `endDate` as
  // milliseconds since the epoch.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;
  // The same object as compact text: the value of meta "plan".
  QString jsonText() const;
  // Reads a decoded JSON object; absent or null keys take the defaults
  // (`start` the current time). Texts take any value's text form (12 reads as
  // "12"); numbers are cut toward zero (2.9 reads as 2). Throws
  // JsonFormatError for a value of another type where a number or a list is
  // needed, and for a value outside what the plan can hold: a number beyond
  // an int, a time of day outside 0…1439, a weekday outside 1…7, a moment
  // outside the range of dates. Unknown keys are ignored.
  static MedPlan fromJson(const Json& json);

  // The dose times joined with ", ": "08:00, 22:00", or "8:00 AM, 10:00 PM"
  // without the 24-hour clock; "" for none.
  QString timeText(const Settings& settings) const;
  // The sentence shown for the plan: "Every day at 08:00, 20:00",
  // "Every 2 weeks on Mon, Fri at 08:00 until 3 Dec", "As needed, at least 4 h apart".
  QString describe(const Settings& settings) const;

  // The repeat rule of the dose reminders, with the course end as its `until`
  // (the last day at 23:59 local time).
  RepeatRule repeat() const;
  // The first dose at `minutes` after midnight not earlier than one minute
  // ago: for "hours" the start day at that time stepped on by `every` hours of
  // elapsed time; otherwise the first fitting day at that time, searched from
  // the start day or yesterday, whichever is later, for 800 days. None when no
  // day qualifies, when that dose lies past the course end, or for `minutes`
  // outside a day.
  std::optional<Time> firstDose(int minutes) const;
  // Whether `day` is a dose day: never before the start day; then by `sched`,
  // counting days and weeks in calendar days.
  bool fits(const QDate& day) const;

  bool operator==(const MedPlan&) const = default;
};

// The plan kept in the reminder's meta "plan"; none when it is absent, not
// JSON, not an object or not readable as a plan. Never throws and never makes
// up a plan: a caller that needs one makes a fresh one.
std::optional<MedPlan> planOf(const Reminder& reminder);

}  // namespace mp
