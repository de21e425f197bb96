// test-zones: Europe/Berlin America/New_York
#include "core/calendar/recurrence.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

using namespace mp;

namespace {

// Checks nextOccurrence, which takes a single step along a repeat rule, and occurrencesBetween,
// which lists a window. The helpers build rules and local times; stepped() chains single steps,
// between() collects a window, and both return vectors that compare directly and that show() can
// print. A step needs the series start, the current occurrence and that occurrence's index: the
// start fixes the day of the month, and the index lets count end the series. The early cases pin
// down chosen rules, and the last one holds both functions against each other on random rules.
RepeatRule rule(RepeatFreq freq, int interval = 1, QList<int> weekdays = {}, std::optional<Time> until = {},
                std::optional<int> count = {}) {
  RepeatRule r;
  r.freq = freq;
  r.interval = interval;
  r.weekdays = std::move(weekdays);
  r.until = until;
  r.count = count;
  return r;
}

// The first n occurrences after the start, stepping one at a time.
std::vector<Time> stepped(const RepeatRule& r, Time start, int n) {
  std::vector<Time> out;
  Time at = start;
  for (int i = 0; i < n; ++i) {
    // i is the index of at within the series, with the start as 0. The start is passed unchanged
    // on each step, so a monthly series from the 31st returns to the 31st after February.
    const auto next = nextOccurrence(r, start, at, i);
    if (!next) break;
    out.push_back(*next);
    at = *next;
  }
  return out;
}

// d is the length of each occurrence, which decides whether one that began before from still
// reaches into the window.
std::vector<Time> between(const RepeatRule& r, Time start, Time from, Time to, Duration d = Duration(0)) {
  std::vector<Time> out;
  for (Time t : occurrencesBetween(r, start, from, to, d)) out.push_back(t);
  return out;
}

// The hour defaults to 9, so a window bound given as a bare date lies at 09:00; midnight needs an
// explicit 0.
Time at(int y, int mo, int d, int h = 9, int mi = 0, int s = 0) { return Time::fromLocal(y, mo, d, h, mi, s); }

std::string show(const std::vector<Time>& ts) {
  std::string s;
  for (Time t : ts) s += t.local().toString(Qt::ISODate).toStdString() + " ";
  return s;
}

}  // namespace

TEST(Recurrence, CalendarSteps) {
  struct Case {
    const char* name;
    RepeatRule rule;
    Time start;
    std::vector<Time> expected;
  };
  // For the two-week rule, Monday 5 May is followed by Wednesday the 7th in the same week; the
  // week of the 12th is skipped, then come the 19th and 21st. Days missing from a month clamp to
  // its last day for that step only. Daily steps drop the start's seconds, while monthly ones keep
  // them.
  const Case cases[] = {
      {"monthly from the 31st clamps and returns", rule(RepeatFreq::monthly), at(2025, 1, 31),
       {at(2025, 2, 28), at(2025, 3, 31), at(2025, 4, 30), at(2025, 5, 31)}},
      {"monthly in a leap year", rule(RepeatFreq::monthly), at(2024, 1, 31), {at(2024, 2, 29), at(2024, 3, 31)}},
      {"monthly every 2 from the 31st", rule(RepeatFreq::monthly, 2), at(2025, 1, 31),
       {at(2025, 3, 31), at(2025, 5, 31), at(2025, 7, 31)}},
      {"monthly keeps the seconds of the start", rule(RepeatFreq::monthly), at(2025, 1, 15, 9, 0, 30),
       {at(2025, 2, 15, 9, 0, 30)}},
      {"yearly from 29 February", rule(RepeatFreq::yearly), at(2024, 2, 29),
       {at(2025, 2, 28), at(2026, 2, 28), at(2027, 2, 28), at(2028, 2, 29)}},
      {"yearly every 3", rule(RepeatFreq::yearly, 3), at(2024, 6, 1), {at(2027, 6, 1), at(2030, 6, 1)}},
      {"weekdays from Friday", rule(RepeatFreq::weekdays), at(2025, 5, 9, 17), {at(2025, 5, 12, 17), at(2025, 5, 13, 17)}},
      {"weekdays ignores the interval", rule(RepeatFreq::weekdays, 3), at(2025, 5, 9, 17), {at(2025, 5, 12, 17)}},
      {"weekly Monday and Wednesday every 2 weeks", rule(RepeatFreq::weekly, 2, {1, 3}), at(2025, 5, 5),
       {at(2025, 5, 7), at(2025, 5, 19), at(2025, 5, 21), at(2025, 6, 2)}},
      {"weekly without days uses the start's weekday", rule(RepeatFreq::weekly, 3), at(2025, 5, 7),
       {at(2025, 5, 28), at(2025, 6, 18)}},
      {"daily drops the seconds", rule(RepeatFreq::daily, 2), at(2025, 5, 7, 9, 0, 45), {at(2025, 5, 9), at(2025, 5, 11)}},
      {"interval below 1 is 1", rule(RepeatFreq::daily, -4), at(2025, 5, 7), {at(2025, 5, 8), at(2025, 5, 9)}},
      {"weekly on invalid days only never repeats", rule(RepeatFreq::weekly, 1, {0, 8}), at(2025, 5, 5), {}},
      {"none never repeats", rule(RepeatFreq::none), at(2025, 5, 5), {}},
  };
  for (const Case& c : cases) {
    const auto got = stepped(c.rule, c.start, static_cast<int>(c.expected.size()));
    EXPECT_EQ(got, c.expected) << c.name << ": " << show(got);
  }
  // The day of month always comes from the start given: a caller that
  // re-anchors at each occurrence drifts to the 28th.
  EXPECT_EQ(nextOccurrence(rule(RepeatFreq::monthly), at(2025, 2, 28), at(2025, 2, 28)), at(2025, 3, 28));
}

TEST(Recurrence, DaylightSavingChanges) {
  // Both zones change clocks in March (US 9 March, EU 30 March 2025) and in
  // the autumn (EU 26 October, US 2 November).
  const Time daily = at(2025, 3, 1, 8);
  // The window covers the March change of both zones. Adding 24 hours per step would read 09:00
  // after the change.
  for (Time t : between(rule(RepeatFreq::daily), daily, at(2025, 3, 1, 0), at(2025, 4, 2, 0))) {
    EXPECT_EQ(t.timeOfDay(), QTime(8, 0)) << show({t});
  }
  const Time autumn = at(2025, 10, 20, 8);
  // Here the clocks go back, so steps of 168 hours would read 07:00 from then on.
  for (Time t : between(rule(RepeatFreq::weekly), autumn, autumn, at(2025, 11, 30))) {
    EXPECT_EQ(t.timeOfDay(), QTime(8, 0)) << show({t});
  }
  // Hourly keeps exact spacing, so the wall clock shifts by the change.
  const Time hourly = at(2025, 3, 8, 20);
  const auto spaced = between(rule(RepeatFreq::hourly, 1), hourly, hourly, hourly + days(30));
  // 30 days of 24 hours make 720 entries: the start is included, and the one exactly at the
  // window's end is not.
  ASSERT_EQ(spaced.size(), 30u * 24u);
  for (size_t i = 1; i < spaced.size(); ++i) EXPECT_EQ(spaced[i] - spaced[i - 1], Duration(hours(1)));
  // 719 hours are 29 days and 23 hours, which would read 19:00 without the change.
  EXPECT_EQ(spaced.back().timeOfDay(), QTime(20, 0));  // 719 hours on, one of them skipped
}

TEST(Recurrence, WallTimesAroundClockChangesMatchLocalTime) {
  // Every quarter hour, including those skipped or repeated by the change:
  // a daily series lands where the platform's local time puts that wall time.
  for (const QDate change : {QDate(2025, 3, 9), QDate(2025, 3, 30), QDate(2025, 10, 26), QDate(2025, 11, 2)}) {
    for (int q = 0; q < 96; ++q) {
      // q counts quarter hours: q = 9 gives 02:15, a time skipped on the spring change day in both
      // zones.
      const QTime wall(q / 4, q % 4 * 15);
      // Starts three days early so that the anchor is an ordinary time. The change day is then
      // reached by stepping, and the days after it show whether the series returns to its wall
      // time.
      const Time start = Time::fromLocal(change.addDays(-3), wall);
      const auto got = between(rule(RepeatFreq::daily), start, start, Time::fromLocal(change.addDays(3), QTime(0, 0)));
      // The window runs from three days before the change up to midnight three days after it,
      // which holds offsets -3 to +2.
      ASSERT_EQ(got.size(), 6u) << wall.toString().toStdString();
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(got[i], Time::fromLocal(change.addDays(i - 3), wall))
            << change.toString(Qt::ISODate).toStdString() << " " << wall.toString().toStdString() << " " << i;
      }
    }
  }
}

TEST(Recurrence, CountAndUntil) {
  const Time start = at(2025, 5, 5);
  // The start is the first of count, so a count of 1 leaves nothing to step to.
  EXPECT_FALSE(nextOccurrence(rule(RepeatFreq::daily, 1, {}, {}, 1), start, start));
  // Ten steps are asked for, but a count of 3 allows only two after the start.
  const auto three = stepped(rule(RepeatFreq::daily, 1, {}, {}, 3), start, 10);
  EXPECT_EQ(three, (std::vector<Time>{at(2025, 5, 6), at(2025, 5, 7)}));
  EXPECT_EQ(between(rule(RepeatFreq::daily, 1, {}, {}, 3), start, start, start + days(30)).size(), 3u);

  // until is inclusive: an occurrence exactly at it still belongs to the series, while a limit one
  // minute earlier shuts it out.
  EXPECT_EQ(nextOccurrence(rule(RepeatFreq::daily, 1, {}, at(2025, 5, 6)), start, start), at(2025, 5, 6));
  EXPECT_FALSE(nextOccurrence(rule(RepeatFreq::daily, 1, {}, at(2025, 5, 6, 8, 59)), start, start));
  // The start is listed even when the limits would exclude it.
  EXPECT_EQ(between(rule(RepeatFreq::daily, 1, {}, at(2025, 1, 1)), start, start, start + days(3)),
            std::vector<Time>{start});
  EXPECT_EQ(between(rule(RepeatFreq::daily, 1, {}, {}, 0), start, start, start + days(3)), std::vector<Time>{start});
  // A window far beyond the end of a limited series is empty.
  EXPECT_TRUE(between(rule(RepeatFreq::daily, 1, {}, {}, 3), start, at(2030, 1, 1), at(2030, 2, 1)).empty());
  EXPECT_TRUE(between(rule(RepeatFreq::monthly, 1, {}, at(2025, 8, 1)), start, at(2030, 1, 1), at(2031, 1, 1)).empty());
}

TEST(Recurrence, WeeklyDayListFiltersTheStart) {
  const Time monday = at(2025, 5, 5);
  // Day 3 is Wednesday and the start is a Monday. Here the start is left out, although other
  // frequencies list it even when it breaks a limit.
  EXPECT_EQ(between(rule(RepeatFreq::weekly, 1, {3}), monday, monday, at(2025, 5, 20)),
            (std::vector<Time>{at(2025, 5, 7), at(2025, 5, 14)}));
  // The dropped start still counts towards count.
  EXPECT_EQ(between(rule(RepeatFreq::weekly, 1, {3}, {}, 3), monday, monday, at(2025, 6, 30)),
            (std::vector<Time>{at(2025, 5, 7), at(2025, 5, 14)}));
  // A list holding only invalid days matches no day. It does not fall back to the start's weekday
  // as an empty list does.
  EXPECT_TRUE(between(rule(RepeatFreq::weekly, 1, {0, 9}), monday, monday, at(2025, 6, 30)).empty());
}

TEST(Recurrence, WindowOverlap) {
  const Time start = at(2025, 5, 5, 9);
  const RepeatRule r = rule(RepeatFreq::daily);
  // One hour after that day's occurrence begins, so a length of two hours reaches into the window
  // and one of exactly one hour does not.
  const Time from = at(2025, 5, 10, 10);
  // Running at the window's start: listed.
  EXPECT_EQ(between(r, start, from, at(2025, 5, 10, 12), hours(2)), std::vector<Time>{at(2025, 5, 10, 9)});
  // Ending exactly at the window's start: not listed.
  EXPECT_TRUE(between(r, start, from, at(2025, 5, 10, 12), hours(1)).empty());
  // Zero length exactly at the window's start: listed; the window's end is exclusive.
  EXPECT_EQ(between(r, start, at(2025, 5, 10, 9), at(2025, 5, 11, 9)), std::vector<Time>{at(2025, 5, 10, 9)});
}

TEST(Recurrence, FarWindowsAreReachedByJumping) {
  const Time start = at(1990, 1, 31, 9, 15);
  const Time from = at(2025, 6, 1, 0);
  const Time to = at(2025, 6, 15, 0);
  const auto daily = between(rule(RepeatFreq::daily, 3), start, from, to);
  ASSERT_FALSE(daily.empty());
  EXPECT_EQ(daily.front().timeOfDay(), QTime(9, 15));
  // From the 31st the series falls on 31 May and 30 June, on either side of this window. The next
  // check moves the end to 1 July and so catches 30 June.
  EXPECT_TRUE(between(rule(RepeatFreq::monthly), start, from, to).empty());
  EXPECT_EQ(between(rule(RepeatFreq::monthly), start, from, at(2025, 7, 1)), std::vector<Time>{at(2025, 6, 30, 9, 15)});
  EXPECT_EQ(between(rule(RepeatFreq::yearly), at(1990, 6, 3, 9, 15), from, to), std::vector<Time>{at(2025, 6, 3, 9, 15)});
  // 1 June 2025 is a Sunday, so the window holds Mondays 2 and 9 and Fridays 6 and 13.
  EXPECT_EQ(between(rule(RepeatFreq::weekly, 1, {1, 5}), start, from, to).size(), 4u);
  const auto hourly = between(rule(RepeatFreq::hourly, 5), start, from, from + hours(24));
  // 24 hours hold four or five steps of five hours, depending on where the series stands when the
  // window opens.
  ASSERT_GE(hourly.size(), 4u);
  EXPECT_EQ(hourly[1] - hourly[0], Duration(hours(5)));
}

TEST(Recurrence, HugeIntervalsEndTheSeries) {
  const Time start = at(2025, 5, 5);
  for (RepeatFreq f : {RepeatFreq::hourly, RepeatFreq::daily, RepeatFreq::weekly, RepeatFreq::monthly,
                       RepeatFreq::yearly}) {
    // Even in hours this interval spans more than 200,000 years, so the step must be recognised as
    // out of range and must not overflow into an earlier date.
    const RepeatRule r = rule(f, INT_MAX);
    EXPECT_FALSE(nextOccurrence(r, start, start)) << static_cast<int>(f);
    // The start is still listed, as the window opens before it and runs to the year 9999.
    EXPECT_EQ(between(r, start, at(2025, 1, 1), at(9999, 1, 1)), std::vector<Time>{start}) << static_cast<int>(f);
  }
  // A step past the last four-digit year ends the series too.
  EXPECT_FALSE(nextOccurrence(rule(RepeatFreq::yearly), at(9999, 3, 1), at(9999, 3, 1)));
  // One more day would be 1 January 10000. The limit applies to the result of the step, however
  // early the series began.
  EXPECT_FALSE(nextOccurrence(rule(RepeatFreq::daily), at(2025, 1, 1), at(9999, 12, 31)));
  EXPECT_FALSE(nextOccurrence(rule(RepeatFreq::hourly, 24), at(2025, 1, 1), at(9999, 12, 31, 12)));
}

// occurrencesBetween must list exactly what stepping from the start lists,
// however far the window lies from the start.
TEST(Recurrence, MatchesNaiveSteppingOverRandomRules) {
  // The seed is fixed, so a failing iteration can be repeated. The distributions may draw other
  // values with another standard library.
  std::mt19937 rng(20250505);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const RepeatFreq freqs[] = {RepeatFreq::hourly, RepeatFreq::daily, RepeatFreq::weekdays,
                              RepeatFreq::weekly, RepeatFreq::monthly, RepeatFreq::yearly};
  for (int iter = 0; iter < 1500; ++iter) {
    RepeatRule r;
    r.freq = freqs[pick(0, 5)];
    // Includes -1 and 0, which both functions must treat as 1.
    r.interval = pick(-1, 5);
    const int nDays = pick(0, 4);
    for (int i = 0; i < nDays; ++i) {
      // 0 and 8 are not weekdays and are drawn on purpose; with nDays at 0 the list stays empty,
      // which for a weekly rule means the start's weekday.
      const int d = pick(0, 8);
      if (!r.weekdays.contains(d)) r.weekdays.append(d);
    }
    // Starts at any minute, including those inside the daylight-saving gap
    // and overlap, on the 28th to 31st often, in 2023 to 2025.
    const QDate day(pick(2023, 2025), pick(1, 12), pick(0, 1) ? pick(28, 31) : pick(1, 28));
    // Dates such as 30 February are passed over, so fewer than 1500 rules are compared.
    if (!day.isValid()) continue;
    const Time start = Time::fromLocal(day, QTime(pick(0, 23), pick(0, 59), pick(0, 1) ? 0 : pick(0, 59)));
    const bool hourly = r.freq == RepeatFreq::hourly;
    // The model steps one occurrence at a time: 40 days of hourly steps are at most 960, while
    // 1500 days would be 36,000.
    const std::int64_t spanDays = hourly ? 40 : 1500;
    if (pick(0, 3) == 0) r.until = start + days(pick(0, static_cast<int>(spanDays)));
    if (pick(0, 3) == 0) r.count = pick(0, hourly ? 500 : 60);
    // May lie up to 48 hours before the start, so that windows opening before the series are
    // covered too.
    const Time from = start + hours(pick(-48, static_cast<int>(spanDays) * 24));
    // A draw of 0 gives an empty window, where an occurrence that began earlier may still be
    // running.
    const Time to = from + hours(pick(0, hourly ? 100 : 24 * 60));
    const Duration duration = minutes(pick(0, 3) == 0 ? 0 : pick(1, 3 * 24 * 60));

    std::vector<Time> naive;
    Time o = start;
    // The index grows with each occurrence, listed or not, so a dropped start still uses up one of
    // count.
    for (std::int64_t index = 0; o < to; ++index) {
      // Filters the start, which unlike the later steps of a weekly rule can fall on a day outside
      // the list.
      const bool listed = r.freq != RepeatFreq::weekly || r.weekdays.isEmpty() ||
                          r.weekdays.contains(o.date().dayOfWeek());
      // The second condition is for zero length: at o == from, o + 0 > from is false, yet such an
      // occurrence belongs in the window.
      if ((o + duration > from || o == from) && listed) naive.push_back(o);
      const auto n = nextOccurrence(r, start, o, index);
      if (!n) break;
      o = *n;
    }
    ASSERT_EQ(between(r, start, from, to, duration), naive)
        << "iteration " << iter << " freq " << static_cast<int>(r.freq) << " interval " << r.interval << " start "
        << start.local().toString(Qt::ISODate).toStdString() << " from " << from.local().toString(Qt::ISODate).toStdString();
  }
}
