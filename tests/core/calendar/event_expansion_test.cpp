/*
 * Pins down how repeating events become occurrences in a time window when their lengths or dates
 * are extreme. Events come from a parsed feed or are built directly, go through expandEvents and
 * are judged by the number and the ends of what comes back.
 */
#include "core/calendar/event_expansion.h"
#include "core/calendar/ics_reader.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

CalendarEvent repeating(Time start, Time end, RepeatFreq freq) {
  CalendarEvent e{.title = QStringLiteral("x"), .start = start, .end = end};
  e.repeat.freq = freq;
  return e;
}

}  // namespace

TEST(EventExpansion, AnEventSpanningCenturiesIsOneSpanNotASeries) {
  // An hourly series whose every occurrence lasts from 1900 to 9999 overlapped
  // any window about a million times over.
  const QString feed = QStringLiteral(
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:forever\r\nDTSTART:19000101T000000Z\r\n"
      "DTEND:99991231T000000Z\r\nRRULE:FREQ=HOURLY\r\nSUMMARY:Always\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  const auto r = parseIcs(feed, QStringLiteral("s"));
  ASSERT_EQ(r.events.size(), 1);
  const Time from = Time::fromLocal(2026, 5, 1);
  const auto occ = expandEvents(r.events, from, from + days(9));
  ASSERT_EQ(occ.size(), 1);
  // The occurrence keeps the event's own start and end and is not trimmed to the window.
  EXPECT_EQ(occ[0].start, r.events[0].start);
  EXPECT_EQ(occ[0].end, r.events[0].end);
}

TEST(EventExpansion, OneEventAddsABoundedNumberToAWindow) {
  const Time start = Time::fromLocal(2026, 1, 1);
  // Each repeat lasts 300 days, so those starting between day 100 and day 1500 touch the window:
  // about 1400 times 24, or 33,600. The result has to stop at 10,000 at most.
  const auto events = QList<CalendarEvent>{repeating(start, start + days(300), RepeatFreq::hourly)};
  const auto occ = expandEvents(events, start + days(400), start + days(1500));
  EXPECT_GT(occ.size(), 1000);
  EXPECT_LE(occ.size(), 10'000);
}

TEST(EventExpansion, TimesAtTheEndsOfTheRangeDoNotWrapAround) {
  const Time first = Time::fromMs(-Time::kMaxMs);
  const Time last = Time::fromMs(Time::kMaxMs);
  const Time from = Time::fromLocal(2026, 5, 1);
  for (const RepeatFreq freq : {RepeatFreq::none, RepeatFreq::daily, RepeatFreq::hourly}) {
    const auto occ = expandEvents(QList<CalendarEvent>{repeating(first, last, freq)}, from, from + days(2));
    ASSERT_EQ(occ.size(), 1) << static_cast<int>(freq);
    EXPECT_EQ(occ[0].start, first);
    EXPECT_EQ(occ[0].end, last);
  }
  // Covers the whole range of times, which must still fit into a duration without turning
  // negative.
  EXPECT_GT(last - first, Duration(0));
  // One day beyond the whole range downwards: the difference stops at the smallest duration
  // instead of wrapping to a positive one.
  EXPECT_EQ(first - days(1) - last, Duration::min());
}
