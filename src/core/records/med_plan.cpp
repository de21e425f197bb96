/*
 * Stores a medicine's plan as JSON, words it for display and works out when its doses fall. The
 * schedule text `sched` steers describe(), repeat(), firstDose() and fits(), each with its own
 * chain of comparisons ending in the daily case, so a new schedule has to be added to all of them.
 * firstDose() takes the course end from repeat() and tests days with fits(). planOf() is the way
 * back from a reminder's meta to a plan.
 */
#include "core/records/med_plan.h"

#include "core/format/date_time_format.h"
#include "core/json/json_read.h"
#include "core/json/json_time.h"
#include "core/json/json_values.h"
#include "core/json/json_write.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace mp {

namespace {

constexpr int kMinutesPerDay = 1440;
// The first-dose search looks this many days ahead.
constexpr int kSearchDays = 800;
// Monday first, so Qt's day of the week (1 to 7) minus 1 is the index.
constexpr std::array<const char*, 7> kDayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

[[noreturn]] void fail(const char* key, const char* expected) {
  throw JsonFormatError(std::string("\"") + key + "\" should be " + expected);
}

// A number cut toward zero to an int; any other type, or a number an int
// cannot hold, fails the read.
int wholeInt(const Json& value, const char* key) {
  if (!value.is_number()) fail(key, "a number");
  const std::optional<std::int64_t> n = jsonWholeNumber(value);
  // The range is checked on the 64-bit value, before the cast below could change it.
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) throwOutOfRange(key);
  return int(*n);
}

int readInt(const Json& object, const char* key, int fallback) {
  const Json* v = findField(object, key);
  return v ? wholeInt(*v, key) : fallback;
}

// Whole numbers within [low, high], in array order; with `unique`, repeats dropped.
QList<int> readInts(const Json& object, const char* key, int low, int high, bool unique) {
  // An absent list is empty, but one bad element fails the whole read instead of being skipped.
  // With `unique`, [5, 1, 5] reads as 5, 1: the first place counts.
  const Json* v = findField(object, key);
  if (!v) return {};
  if (!v->is_array()) fail(key, "a list");
  QList<int> out;
  out.reserve(qsizetype(v->size()));
  for (const Json& element : *v) {
    const int n = wholeInt(element, key);
    if (n < low || n > high) throwOutOfRange(key);
    if (!unique || !out.contains(n)) out.append(n);
  }
  return out;
}

// Texts take the text form of any value: a name typed as 12 reads as "12".
QString readTextForm(const Json& object, const char* key, const QString& fallback) {
  const Json* v = findField(object, key);
  return v ? textFormOf(*v) : fallback;
}

std::optional<Time> readMoment(const Json& object, const char* key) {
  const Json* v = findField(object, key);
  if (!v) return std::nullopt;
  // Tested apart from the conversion below so that a wrong type and an out-of-range moment give
  // different errors.
  if (!v->is_number()) fail(key, "a number");
  const std::optional<Time> t = timeFromJsonLenient(*v);
  if (!t) throwOutOfRange(key);
  return t;
}

QString ordinalSuffix(int day) {
  // 11, 12 and 13 must be caught before the last digit is looked at: 11 takes "th", but 21 takes
  // "st".
  if (day % 100 >= 11 && day % 100 <= 13) return QStringLiteral("th");
  switch (day % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
  }
}

// The last day at 23:59 local time; none when that lies outside the range of dates.
std::optional<Time> endOfDay(const QDate& day) {
  const QDateTime at(day, QTime(23, 59), Qt::LocalTime);
  if (!at.isValid() || !Time::msInRange(at.toMSecsSinceEpoch())) return std::nullopt;
  return Time::fromDateTime(at);
}

}  // namespace

// The one list of stored fields, used for both the JSON tree and the compact text. fromJson()
// names its keys separately and has to be kept in step.
template <class Fields>
void MedPlan::writeFields(Fields& fields) const {
  fields.field("name", name)
      .field("dose", dose)
      .field("form", form)
      .field("how", how)
      .field("sched", sched)
      .field("times", times)
      .field("weekdays", weekdays)
      .field("every", every)
      .field("start", start)
      .field("end", end)
      .field("endDate", endDate)
      .field("endDays", endDays)
      .field("left", left)
      .field("perDose", perDose)
      .field("refillAt", refillAt)
      .field("minHours", minHours)
      .field("profileId", profileId);
}

// The template's body is in this source file, so each writer type used elsewhere needs its own
// instantiation here.
template void MedPlan::writeFields(JsonObjectWriter&) const;
template void MedPlan::writeFields(CompactObjectWriter&) const;

// 17 is the number of fields listed in writeFields().
Json MedPlan::toJson() const { return jsonObjectOf(*this, 17); }

QString MedPlan::jsonText() const {
  std::string text;
  CompactJsonWriter out(text);
  writeJsonObject(out, *this);
  return fromUtf8(text);
}

MedPlan MedPlan::fromJson(const Json& json) {
  requireObject(json, "plan");
  MedPlan plan{
      .name = readTextForm(json, "name", {}),
      .dose = readTextForm(json, "dose", {}),
      .form = readTextForm(json, "form", QStringLiteral("Tablet")),
      .how = readTextForm(json, "how", {}),
      .sched = readTextForm(json, "sched", QStringLiteral("daily")),
      .times = {480},
      .weekdays = readInts(json, "weekdays", 1, 7, true),
      .every = readInt(json, "every", 2),
      .start = Time(),
      .end = readTextForm(json, "end", QStringLiteral("never")),
      .endDate = readMoment(json, "endDate"),
      .endDays = readInt(json, "endDays", 7),
      .left = std::nullopt,
      .perDose = readInt(json, "perDose", 1),
      .refillAt = readInt(json, "refillAt", 5),
      .minHours = readInt(json, "minHours", 4),
      .profileId = readTextForm(json, "profileId", QStringLiteral("p_loud")),
  };
  // Looked up separately because absent and empty differ: without the key the plan keeps 480
  // (08:00), while an empty list stays empty.
  if (findField(json, "times")) plan.times = readInts(json, "times", 0, kMinutesPerDay - 1, false);
  if (const Json* left = findField(json, "left")) plan.left = wholeInt(*left, "left");
  plan.start = readMoment(json, "start").value_or(now());
  return plan;
}

QString MedPlan::timeText(const Settings& settings) const {
  QStringList pieces;
  pieces.reserve(times.size());
  // Fields can be edited without passing through fromJson(), so a time may lie outside the day.
  // QTime wraps around at midnight; the clamp shows 1500 as 23:59 instead of 01:00.
  for (int m : times) pieces.append(fmtTime(QTime(0, 0).addSecs(std::clamp(m, 0, kMinutesPerDay - 1) * 60), settings.use24h));
  return pieces.join(QStringLiteral(", "));
}

QString MedPlan::describe(const Settings& settings) const {
  const QDate startDay = start.date();
  // Sorting works on a copy, so the plan keeps its weekdays in the order chosen.
  QList<int> days = weekdays.isEmpty() ? QList<int>{startDay.dayOfWeek()} : weekdays;
  std::ranges::sort(days);
  QStringList dayNames;
  for (int d : days)
    if (d >= 1 && d <= 7) dayNames.append(QLatin1String(kDayNames[d - 1]));
  const QString dayList = dayNames.join(QStringLiteral(", "));
  // From here on `times` is the formatted text and hides the member list of minutes.
  const QString times = timeText(settings);
  const QString at = times.isEmpty() ? QString() : QStringLiteral(" at ") + times;

  QString body;
  if (sched == QLatin1String("days")) {
    body = dayList + at;
  } else if (sched == QLatin1String("everyDays")) {
    body = QStringLiteral("Every %1 days").arg(every) + at;
  } else if (sched == QLatin1String("hours")) {
    // Only the text before the first comma is used, since later times do not count for this
    // schedule.
    body = QStringLiteral("Every %1 hours from ").arg(every) + times.section(QStringLiteral(", "), 0, 0);
  } else if (sched == QLatin1String("weekly")) {
    body = (every <= 1 ? QStringLiteral("Weekly") : QStringLiteral("Every %1 weeks").arg(every)) +
           QStringLiteral(" on ") + dayList + at;
  } else if (sched == QLatin1String("monthly")) {
    body = QStringLiteral("Monthly on the %1").arg(startDay.day()) + ordinalSuffix(startDay.day()) + at;
  } else if (sched == QLatin1String("asNeeded")) {
    body = minHours <= 0 ? QStringLiteral("As needed") : QStringLiteral("As needed, at least %1 h apart").arg(minHours);
  } else {
    body = QStringLiteral("Every day") + at;
  }

  // An end of "date" with no date set adds nothing, just as repeat() then sets no limit.
  if (end == QLatin1String("date") && endDate) return body + QStringLiteral(" until ") + fmtDayMonth(endDate->date());
  if (end == QLatin1String("days")) return body + QStringLiteral(" for %1 days").arg(endDays);
  return body;
}

RepeatRule MedPlan::repeat() const {
  // At least 1, so an `every` of 0 or less acts as 1. firstDose() and fits() apply the same floor,
  // which also keeps their remainders from dividing by zero.
  const int interval = std::max(every, 1);
  const QList<int> days = weekdays.isEmpty() ? QList<int>{start.date().dayOfWeek()} : weekdays;
  RepeatRule rule;
  if (sched == QLatin1String("days")) {
    rule = {.freq = RepeatFreq::weekly, .interval = 1, .weekdays = days};
  } else if (sched == QLatin1String("everyDays")) {
    rule = {.freq = RepeatFreq::daily, .interval = interval};
  } else if (sched == QLatin1String("hours")) {
    rule = {.freq = RepeatFreq::hourly, .interval = interval};
  } else if (sched == QLatin1String("weekly")) {
    rule = {.freq = RepeatFreq::weekly, .interval = interval, .weekdays = days};
  } else if (sched == QLatin1String("monthly")) {
    rule = {.freq = RepeatFreq::monthly, .interval = 1};
  } else if (sched == QLatin1String("asNeeded")) {
    // Leaves before the course end is applied: an as-needed plan gets a default rule without
    // `until`.
    return {};
  } else {
    rule = {.freq = RepeatFreq::daily, .interval = 1};
  }
  if (end == QLatin1String("date") && endDate) {
    rule.until = endOfDay(endDate->date());
  } else if (end == QLatin1String("days")) {
    // The start day counts as day one: 7 days from 1 March end on 7 March at 23:59. Widening to 64
    // bits first keeps the subtraction from overflowing an int.
    rule.until = endOfDay(start.date().addDays(qint64(endDays) - 1));
  }
  return rule;
}

std::optional<Time> MedPlan::firstDose(int minutes) const {
  if (minutes < 0 || minutes >= kMinutesPerDay) return std::nullopt;
  // The minute of grace keeps a dose that has just come due: at 08:00:40 the 08:00 dose is still
  // found, at 08:01:30 the search moves on.
  const Time threshold = now() - seconds(60);
  const QDate startDay = start.date();
  const QTime atTime(minutes / 60, minutes % 60);
  const std::optional<Time> until = repeat().until;

  std::optional<Time> first;
  if (sched == QLatin1String("hours")) {
    // In closed form: a start thousands of years back must not take billions of steps.
    const Time t0 = Time::fromLocal(startDay, atTime);
    const std::int64_t step = std::chrono::duration_cast<Duration>(hours(std::max(every, 1))).count();
    const std::int64_t behind = (threshold - t0).count();
    // Rounds up to the next step. Starting at 08:00 every 8 hours with the threshold at 21:00,
    // `behind` is 13 h, 13 % 8 = 5 and 8 - 5 = 3, giving midnight. The outer remainder matters
    // when the threshold falls exactly on a dose: it turns a full step into 0, so that dose is
    // kept.
    first = behind <= 0 ? t0 : threshold + Duration((step - behind % step) % step);
  } else {
    // Days before yesterday cannot hold a dose at or after one minute ago.
    const QDate from = std::max(startDay, now().date().addDays(-1));
    for (int d = 0; d < kSearchDays; ++d) {
      const QDate day = from.addDays(d);
      const Time t = Time::fromLocal(day, atTime);
      // Times only grow from one day to the next, so once one is past the course end no later day
      // can qualify.
      if (until && t > *until) return std::nullopt;
      if (t >= threshold && fits(day)) {
        first = t;
        break;
      }
    }
  }
  // A course with no dose left has none.
  if (first && until && *first > *until) return std::nullopt;
  return first;
}

bool MedPlan::fits(const QDate& day) const {
  const QDate startDay = start.date();
  // Besides ruling out early days, this keeps the day and week distances below from being
  // negative.
  if (day < startDay) return false;
  const int interval = std::max(every, 1);
  const auto onDays = [&] {
    // With no weekdays chosen the start's own weekday stands in, as in describe() and repeat().
    return weekdays.isEmpty() ? day.dayOfWeek() == startDay.dayOfWeek() : weekdays.contains(day.dayOfWeek());
  };
  if (sched == QLatin1String("days")) return onDays();
  // Calendar days, not 24-hour spans: a spring-forward day is a day all the same.
  if (sched == QLatin1String("everyDays")) return startDay.daysTo(day) % interval == 0;
  if (sched == QLatin1String("weekly")) {
    if (!onDays()) return false;
    // Weeks are compared by their Mondays, so the weekday of the start does not shift the count.
    // With `every` 2 and a start on Wednesday the 3rd, the Mondays are the 1st, 8th and 15th: 7 /
    // 7 % 2 = 1 rules out the second week, 14 / 7 % 2 = 0 admits the third.
    const QDate startMonday = startDay.addDays(1 - startDay.dayOfWeek());
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return startMonday.daysTo(monday) / 7 % interval == 0;
  }
  // A start on the 31st fits only months that have a 31st; shorter ones are passed over.
  if (sched == QLatin1String("monthly")) return day.day() == startDay.day();
  // All other schedules, "hours" and "asNeeded" included, fit every day from the start on.
  return true;
}

std::optional<MedPlan> planOf(const Reminder& reminder) {
  const QString text = reminder.meta.value(u"plan");
  if (text.isEmpty()) return std::nullopt;
  const Json json = parseJson(toUtf8(text));
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  // One unreadable field loses the whole plan: a weekday of 8 gives none, not a plan with that day
  // left out.
  try {
    return MedPlan::fromJson(json);
  } catch (const JsonFormatError&) {
    return std::nullopt;
  }
}

}  // namespace mp
