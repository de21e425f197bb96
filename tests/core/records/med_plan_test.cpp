// test-zones: UTC Europe/London
#include "core/json/json.h"
#include "core/records/med_plan.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

// The moment for a wall-clock time in the zone the test runs in, so expectations hold in both
// zones named at the top.
Time local(int y, int mo, int d, int h = 0, int mi = 0) { return Time::fromLocal(y, mo, d, h, mi); }

std::optional<MedPlan> planFromText(const std::string& text) {
  return planOf(Reminder{.meta = {{QStringLiteral("plan"), QString::fromStdString(text)}}});
}

Settings clock24(bool on) {
  Settings s;
  s.use24h = on;
  return s;
}

// ─── The JSON text ──────────────────────────────────────────────────────────

TEST(MedPlanText, ADefaultPlanWritesTheSeventeenKeysInOrderAndReadsBackEqual) {
  // The clock must be set before the plan is made, since a plan without a start begins now, and
  // that moment fills %1 in the expected text.
  FakeTime time(local(2026, 12, 16, 9, 0));
  const MedPlan plan{.name = "Vitamin D"};
  const QString expected = QStringLiteral(
      R"({"name":"Vitamin D","dose":"","form":"Tablet","how":"","sched":"daily","times":[480],"weekdays":[],)"
      R"("every":2,"start":%1,"end":"never","endDate":null,"endDays":7,"left":null,"perDose":1,"refillAt":5,)"
      R"("minHours":4,"profileId":"p_loud"})").arg(time.now().ms());
  EXPECT_EQ(plan.jsonText(), expected);
  EXPECT_EQ(fromUtf8(dumpCompact(plan.toJson())), expected);

  // With the clock moved from 09:00 to 14:00, the plans can be equal only if the start is read
  // from the text and not taken afresh.
  time.advance(hours(5));
  EXPECT_EQ(planFromText(expected.toStdString()), plan);
}

TEST(MedPlanText, EveryFieldSurvivesTheRoundTrip) {
  FakeTime time;
  // These values differ from the defaults in the text above, so a field lost on the way would come
  // back as its default and break the equality. minHours 0 against the default 4 shows that zero
  // is not taken for missing.
  const MedPlan plan{.name = "Amoxicillin", .dose = "500 mg", .form = "Capsule", .how = "with food",
                     .sched = "weekly", .times = {480, 1200}, .weekdays = {5, 1}, .every = 3,
                     .start = local(2026, 12, 1, 10, 30), .end = "date", .endDate = local(2027, 1, 5),
                     .endDays = 10, .left = 21, .perDose = 2, .refillAt = 6, .minHours = 0,
                     .profileId = "p_gentle"};
  EXPECT_EQ(planFromText(plan.jsonText().toStdString()), plan);
}

TEST(MedPlanText, EmptyObjectGivesTheDefaultsStartingNow) {
  FakeTime time(local(2026, 12, 16, 9, 30));
  EXPECT_EQ(planFromText("{}"), MedPlan{});
  EXPECT_EQ(planFromText("{}")->start, time.now());
}

TEST(MedPlanText, ValuesReadLeniently) {
  FakeTime time;
  EXPECT_EQ(planFromText(R"({"name":12})")->name, "12");
  EXPECT_EQ(planFromText(R"({"dose":true})")->dose, "true");
  EXPECT_EQ(planFromText(R"({"every":2.9})")->every, 2);
  // Truncation is towards zero, so -2.9 gives -2, not -3.
  EXPECT_EQ(planFromText(R"({"every":-2.9})")->every, -2);
  EXPECT_EQ(planFromText(R"({"left":30})")->left, 30);
  // An empty list is a choice and stays empty, while null further down counts as missing and gives
  // the default 480, which is 08:00.
  EXPECT_EQ(planFromText(R"({"times":[]})")->times, QList<int>{});
  EXPECT_EQ(planFromText(R"({"times":[1320,480.7]})")->times, (QList<int>{1320, 480}));
  EXPECT_EQ(planFromText(R"({"weekdays":[5,1,5]})")->weekdays, (QList<int>{5, 1}));
  EXPECT_EQ(planFromText(R"({"sched":null,"times":null})")->sched, "daily");
  EXPECT_EQ(planFromText(R"({"times":null})")->times, QList<int>{480});
  EXPECT_EQ(planFromText(R"({"endDate":1790000000000})")->endDate, Time::fromMs(1790000000000));
  EXPECT_EQ(planFromText(R"({"unknown":[1,2]})"), MedPlan{});
}

TEST(MedPlanText, ReadsThatFailGiveNoPlan) {
  FakeTime time;
  // One bad value rejects the whole plan: it is neither skipped nor replaced by a default. Numbers
  // are not read from text, nor left from a boolean. 2147483648 is one more than a 32-bit int
  // holds, weekdays run from 1 to 7, and 8640000000000001 is one millisecond past the last date.
  const char* const unreadable[] = {
      R"({"times":"480"})", R"({"every":"2"})", R"([{"name":"x"}])", "not json", "", "12",
      R"({"times":[480,"x"]})", R"({"weekdays":"1"})", R"({"left":true})", R"({"start":"today"})",
      // Beyond what the plan can hold: an int, a day's minutes, the weekdays, the range of dates.
      R"({"every":1e300})", R"({"perDose":2147483648})", R"({"times":[5000]})", R"({"times":[-1]})",
      R"({"weekdays":[0]})", R"({"weekdays":[8]})", R"({"start":8640000000000001})", R"({"endDate":-9e15})",
  };
  for (const char* text : unreadable) EXPECT_FALSE(planFromText(text)) << text;
  EXPECT_FALSE(planOf(Reminder{}));
}

// ─── Describing ─────────────────────────────────────────────────────────────

TEST(MedPlanDescribe, Sentences) {
  FakeTime time;
  const Time tuesday = local(2026, 12, 15, 10, 0);
  struct Case {
    MedPlan plan;
    const char* expected;
  };
  // Chosen weekdays are listed in week order, so 4, 1 gives Mon, Thu; with none chosen the start's
  // weekday stands in. An unknown sched reads as daily. Hour schedules name the first time alone,
  // as later doses follow from the interval. A gap of 0 hours is left out, and so is an end of
  // kind date without an endDate.
  const Case cases[] = {
      {{.times = {480, 1200}}, "Every day at 08:00, 20:00"},
      {{.sched = "whatever", .times = {}}, "Every day"},
      {{.sched = "days", .times = {480}, .start = tuesday}, "Tue at 08:00"},
      {{.sched = "days", .times = {480}, .weekdays = {4, 1}}, "Mon, Thu at 08:00"},
      {{.sched = "everyDays", .every = 3}, "Every 3 days at 08:00"},
      {{.sched = "hours", .times = {480, 1200}, .every = 8}, "Every 8 hours from 08:00"},
      {{.sched = "hours", .times = {}, .every = 8}, "Every 8 hours from "},
      {{.sched = "weekly", .times = {480}, .every = 1, .start = tuesday}, "Weekly on Tue at 08:00"},
      {{.sched = "weekly", .times = {480}, .weekdays = {5, 1}, .every = 2}, "Every 2 weeks on Mon, Fri at 08:00"},
      {{.sched = "monthly", .start = local(2027, 1, 3)}, "Monthly on the 3rd at 08:00"},
      {{.sched = "asNeeded", .minHours = 0}, "As needed"},
      {{.sched = "asNeeded", .end = "days", .endDays = 5, .minHours = 4}, "As needed, at least 4 h apart for 5 days"},
      {{.end = "date", .endDate = local(2026, 12, 3, 15, 0)}, "Every day at 08:00 until 3 Dec"},
      {{.end = "date"}, "Every day at 08:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.plan.describe(clock24(true)), c.expected) << c.expected;
}

TEST(MedPlanDescribe, MonthlyOrdinals) {
  FakeTime time;
  // 11, 12 and 13 take th despite their last digit, while 21, 22, 23 and 31 follow it.
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                               {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                               {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
  for (const auto& [day, ordinal] : cases) {
    const MedPlan plan{.sched = "monthly", .times = {}, .start = local(2027, 1, day, 12)};
    EXPECT_EQ(plan.describe(clock24(true)), QStringLiteral("Monthly on the ") + ordinal);
  }
}

TEST(MedPlanDescribe, TwelveHourTimes) {
  FakeTime time;
  // Times are minutes after midnight: 480 / 60 is 8:00 and 1320 / 60 is 22:00. 0 and 720 are the
  // two whose hour shows as 12 on a 12-hour clock. The list is not sorted.
  const MedPlan plan{.times = {480, 1320, 0, 720}};
  EXPECT_EQ(plan.timeText(clock24(false)), "8:00 AM, 10:00 PM, 12:00 AM, 12:00 PM");
  EXPECT_EQ(plan.timeText(clock24(true)), "08:00, 22:00, 00:00, 12:00");
  EXPECT_EQ(MedPlan{.times = {}}.timeText(clock24(true)), "");
}

// ─── Planning ───────────────────────────────────────────────────────────────

TEST(MedPlanRepeat, RulesAndCourseEnds) {
  FakeTime time(local(2026, 12, 2, 9, 0));
  const Time tuesday = local(2026, 12, 15, 10, 0);
  EXPECT_EQ(MedPlan{}.repeat(), (RepeatRule{.freq = RepeatFreq::daily}));
  EXPECT_EQ((MedPlan{.sched = "days", .start = tuesday}.repeat()),
            (RepeatRule{.freq = RepeatFreq::weekly, .weekdays = {2}}));
  // An every of 0 comes out as the rule's default interval. Unlike in describe(), the weekdays
  // keep the plan's order.
  EXPECT_EQ((MedPlan{.sched = "weekly", .weekdays = {5, 1}, .every = 0}.repeat()),
            (RepeatRule{.freq = RepeatFreq::weekly, .weekdays = {5, 1}}));
  EXPECT_EQ((MedPlan{.sched = "everyDays", .every = 3}.repeat()), (RepeatRule{.freq = RepeatFreq::daily, .interval = 3}));
  EXPECT_EQ((MedPlan{.sched = "hours", .every = 8}.repeat()), (RepeatRule{.freq = RepeatFreq::hourly, .interval = 8}));
  // Monthly plans ignore every, and the as-needed plan below gives the empty rule even with a
  // course end set.
  EXPECT_EQ((MedPlan{.sched = "monthly", .every = 5}.repeat()), (RepeatRule{.freq = RepeatFreq::monthly}));
  EXPECT_EQ((MedPlan{.sched = "asNeeded", .end = "days"}.repeat()), RepeatRule{});

  // A 7-day course from the 3rd runs until the 9th at 23:59.
  EXPECT_EQ((MedPlan{.start = local(2026, 12, 3, 18, 0), .end = "days", .endDays = 7}.repeat().until),
            local(2026, 12, 9, 23, 59));
  // The end date counts in full: its midnight is moved to 23:59 so that doses later that day still
  // belong to the course.
  EXPECT_EQ((MedPlan{.end = "date", .endDate = local(2027, 1, 5)}.repeat().until), local(2027, 1, 5, 23, 59));
  EXPECT_FALSE(MedPlan{.end = "date"}.repeat().until);
  EXPECT_FALSE((MedPlan{.end = "never", .endDate = local(2027, 1, 5)}.repeat().until));
  // A course longer than the range of dates has no end.
  EXPECT_FALSE((MedPlan{.end = "days", .endDays = 2147483647}.repeat().until));
}

// One row of the table: with the clock at the given moment, firstDose(minutes) must give expected.
// minutes counts from midnight, and nullopt means there is no dose to come.
struct DoseCase {
  const char* what;
  Time at;  // now
  MedPlan plan;
  int minutes;
  std::optional<Time> expected;
};

// Hour schedules step in elapsed time from the dose on the start's day: 06:00, 14:00, 22:00, so
// 15:00 leads to 22:00. Day and week schedules keep the wall-clock time across clock changes. A
// fortnightly Monday plan from 23 March skips the 30th and next falls on 6 April.
TEST(MedPlanFirstDose, Table) {
  const Time wednesday = local(2026, 12, 16, 9, 0);
  // A dose 59 seconds old still counts, so 08:00:59 gives 08:00. For daily plans the start counts
  // as a day, so one at 23:00 on 10 January still allows 08:00 that day. The 800 days are not
  // counted from an old start: 2 November 2023 is 1140 days back, yet today's dose is found. Every
  // 900 days from 10 December leaves 894 days to go, which is too far.
  const DoseCase cases[] = {
      {"daily, today's time still ahead", wednesday, {.start = local(2026, 12, 16, 7)}, 1200, local(2026, 12, 16, 20)},
      {"daily, today's time gone", wednesday, {.start = local(2026, 12, 16, 7)}, 480, local(2026, 12, 17, 8)},
      {"a dose less than a minute ago still counts", local(2026, 12, 16, 8, 0) + seconds(59),
       {.start = local(2026, 12, 1)}, 480, local(2026, 12, 16, 8)},
      {"a start in the future", wednesday, {.start = local(2027, 1, 10, 23)}, 480, local(2027, 1, 10, 8)},
      {"a start 3 years back still gets today's dose", wednesday, {.start = local(2023, 11, 2)}, 1200,
       local(2026, 12, 16, 20)},
      {"every 8 hours from 06:00 saved at 15:00", local(2026, 12, 16, 15), {.sched = "hours", .every = 8,
       .start = local(2026, 12, 16, 5)}, 360, local(2026, 12, 16, 22)},
      // 32 hours after 06:00 on the 28th: 15:00 in London, whose 29 March has 23 hours.
      {"every 8 hours, elapsed across the spring change", local(2026, 3, 29, 12), {.sched = "hours", .every = 8,
       .start = local(2026, 3, 28, 5)}, 360, local(2026, 3, 28, 6) + hours(32)},
      {"hours below 1 count as 1", local(2026, 12, 16, 15, 30), {.sched = "hours", .every = 0,
       .start = local(2026, 12, 16)}, 0, local(2026, 12, 16, 16)},
      {"every 2 days across 29 March", local(2026, 3, 30, 10), {.sched = "everyDays", .every = 2,
       .start = local(2026, 3, 27)}, 480, local(2026, 3, 31, 8)},
      {"every 2 days across 25 October", local(2026, 10, 26, 10), {.sched = "everyDays", .every = 2,
       .start = local(2026, 10, 23)}, 480, local(2026, 10, 27, 8)},
      {"weekly every 2 across 29 March", local(2026, 3, 24, 10), {.sched = "weekly", .weekdays = {1}, .every = 2,
       .start = local(2026, 3, 23)}, 480, local(2026, 4, 6, 8)},
      {"weekly every 2 on two days", local(2026, 3, 28, 10), {.sched = "weekly", .weekdays = {5, 1}, .every = 2,
       .start = local(2026, 3, 23)}, 480, local(2026, 4, 6, 8)},
      {"certain days with none chosen: the start's weekday", wednesday, {.sched = "days",
       .start = local(2026, 12, 15)}, 480, local(2026, 12, 22, 8)},
      {"certain days", wednesday, {.sched = "days", .weekdays = {7, 5}, .start = local(2026, 12, 1)}, 480,
       local(2026, 12, 18, 8)},
      {"monthly on the 31st skips short months", local(2027, 2, 1), {.sched = "monthly",
       .start = local(2027, 1, 31)}, 480, local(2027, 3, 31, 8)},
      {"a course still running", wednesday, {.start = local(2026, 12, 10), .end = "days", .endDays = 7}, 1200,
       local(2026, 12, 16, 20)},
      {"a finished course has no dose", wednesday, {.start = local(2026, 12, 3), .end = "days", .endDays = 7}, 480,
       std::nullopt},
      {"its last dose already taken", wednesday, {.start = local(2026, 12, 10), .end = "date",
       .endDate = local(2026, 12, 16)}, 480, std::nullopt},
      {"hours past the course end", local(2026, 12, 16, 23), {.sched = "hours", .every = 8,
       .start = local(2026, 12, 16), .end = "days", .endDays = 1}, 360, std::nullopt},
      {"no fitting day within 800 days", wednesday, {.sched = "everyDays", .every = 900,
       .start = local(2026, 12, 10)}, 480, std::nullopt},
      {"a time outside the day", wednesday, {}, 1440, std::nullopt},
  };
  for (const DoseCase& c : cases) {
    // firstDose takes the present from the clock, so each row sets its own. The table is built
    // before this, so a row whose result depends on the start has to name it.
    FakeTime time(c.at);
    EXPECT_EQ(c.plan.firstDose(c.minutes), c.expected) << c.what;
  }
}

TEST(MedPlanFirstDose, HoursFromAStartAgesBackIsWorkedOutAtOnce) {
  FakeTime time(local(2026, 12, 16, 9, 0));
  // With a start this far back, walking forward seven hours at a time would take far too long; the
  // dose has to be calculated.
  const MedPlan plan{.sched = "hours", .every = 7, .start = Time::fromMs(-Time::kMaxMs)};
  const std::optional<Time> first = plan.firstDose(480);
  ASSERT_TRUE(first);
  const Time threshold = time.now() - seconds(60);
  // The dose lies within one interval after the threshold; together with the remainder check
  // below, that leaves exactly one possible moment.
  EXPECT_GE(*first, threshold);
  EXPECT_LT(*first, threshold + hours(7));
  const Time t0 = Time::fromLocal(plan.start.date(), QTime(8, 0));
  EXPECT_EQ((*first - t0).count() % std::chrono::duration_cast<Duration>(hours(7)).count(), 0);
}

TEST(MedPlanFits, CountsCalendarDaysAndWeeks) {
  FakeTime time;
  // Starting at 23:30 shows that dates are counted, not elapsed days: midnight on the 29th is just
  // 24.5 hours after the start but two dates on, so it fits.
  const MedPlan everyTwo{.sched = "everyDays", .every = 2, .start = local(2026, 3, 27, 23, 30)};
  // The 26th is a Thursday, and weeks are counted from its Monday, the 23rd. The week of 30 March
  // is one week on and is skipped; 6 and 9 April are in the second week and fit.
  const MedPlan fortnightly{.sched = "weekly", .weekdays = {1, 4}, .every = 2, .start = local(2026, 3, 26)};
  // A month without a 31st has no dose; it does not move to the month's last day.
  const MedPlan monthly{.sched = "monthly", .start = local(2027, 1, 31)};
  // An unknown sched falls back to daily, and the start's own date fits although the start is at
  // 09:00.
  const MedPlan daily{.sched = "unknown", .start = local(2026, 12, 16, 9)};
  struct Case {
    const MedPlan& plan;
    QDate day;
    bool fits;
  };
  const Case cases[] = {
      {everyTwo, {2026, 3, 25}, false},    {everyTwo, {2026, 3, 27}, true},     {everyTwo, {2026, 3, 29}, true},
      {everyTwo, {2026, 3, 30}, false},    {everyTwo, {2026, 3, 31}, true},     {everyTwo, {2026, 4, 2}, true},
      {fortnightly, {2026, 3, 23}, false},  // the start's week, before the start
      {fortnightly, {2026, 3, 26}, true},  {fortnightly, {2026, 3, 30}, false}, {fortnightly, {2026, 4, 2}, false},
      {fortnightly, {2026, 4, 6}, true},   {fortnightly, {2026, 4, 7}, false},  {fortnightly, {2026, 4, 9}, true},
      {monthly, {2027, 2, 28}, false},     {monthly, {2027, 3, 31}, true},      {monthly, {2027, 4, 30}, false},
      {daily, {2026, 12, 15}, false},      {daily, {2026, 12, 16}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.plan.fits(c.day), c.fits) << c.plan.sched.toStdString() << " " << c.day.toString(Qt::ISODate).toStdString();
}

}  // namespace
