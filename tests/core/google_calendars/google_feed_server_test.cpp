// The account server's Google feed as the program reads it: the events' ids
// lead back to Google's, a changed instance of a series is its own event, and
// a weekly series keeps its clock time across a change to summer time.
#include "core/calendar/event_expansion.h"
#include "core/calendar/ics_reader.h"
#include "core/google_calendars/google_calendars_api.h"
#include "ics_feed.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mp;

namespace {

using Json = nlohmann::json;

// Passes Google-style events through the server's feed writer and straight into the program's
// reader, so both sides must agree. "src1" is the source that the reader puts in front of the
// event ids.
IcsParseResult readFeed(const Json& events) {
  return parseIcs(QString::fromStdString(mps::icsFeed(events, "Family, home", "Europe/Berlin")), QStringLiteral("src1"));
}

// Always shows Berlin time, whatever zone the test runs in.
QString berlinClock(Time t) {
  return QDateTime::fromMSecsSinceEpoch(t.ms(), QTimeZone("Europe/Berlin")).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

TEST(GoogleFeed, EveryEventLeadsBackToItsGoogleEvent) {
  const Json events = {
      {{"id", "lunch1"}, {"summary", "Lunch"}, {"start", {{"dateTime", "2025-03-09T12:00:00+01:00"}}},
       {"end", {{"dateTime", "2025-03-09T13:00:00+01:00"}}}},
      {{"id", "trip"}, {"summary", "Trip"}, {"start", {{"date", "2025-05-01"}}}, {"end", {{"date", "2025-05-03"}}}},
      {{"id", "gone"}, {"status", "cancelled"}},
  };
  const IcsParseResult read = readFeed(events);
  // The comma is special in the calendar format, so this checks that it is escaped on writing and
  // restored on reading.
  EXPECT_EQ(read.calendarName, QStringLiteral("Family, home"));
  // The cancelled event leaves nothing behind.
  ASSERT_EQ(read.events.size(), 2);
  EXPECT_EQ(googleEventId(read.events[0].id, QStringLiteral("src1")), QStringLiteral("lunch1"));
  EXPECT_EQ(googleEventId(read.events[1].id, QStringLiteral("src1")), QStringLiteral("trip"));
  EXPECT_EQ(berlinClock(read.events[0].start), QStringLiteral("2025-03-09 12:00"));
  EXPECT_TRUE(read.events[1].allDay);
}

TEST(GoogleFeed, AWeeklySeriesKeepsItsClockTimeAcrossSummerTimeAndAChangedInstanceStandsAlone) {
  const Json events = {
      {{"id", "swim"}, {"summary", "Swim"}, {"recurrence", {"RRULE:FREQ=WEEKLY;COUNT=6"}},
       {"start", {{"dateTime", "2025-03-17T18:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}},
       {"end", {{"dateTime", "2025-03-17T19:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}}},
      // The fourth swim moved to 19:30, the fifth cancelled.
      {{"id", "swim_20250407T160000Z"}, {"recurringEventId", "swim"}, {"summary", "Swim late"},
       {"originalStartTime", {{"dateTime", "2025-04-07T18:00:00+02:00"}, {"timeZone", "Europe/Berlin"}}},
       {"start", {{"dateTime", "2025-04-07T19:30:00+02:00"}, {"timeZone", "Europe/Berlin"}}},
       {"end", {{"dateTime", "2025-04-07T20:30:00+02:00"}, {"timeZone", "Europe/Berlin"}}}},
      {{"id", "swim_20250414T160000Z"}, {"recurringEventId", "swim"}, {"status", "cancelled"},
       {"originalStartTime", {{"dateTime", "2025-04-14T18:00:00+02:00"}, {"timeZone", "Europe/Berlin"}}}},
  };
  const IcsParseResult read = readFeed(events);
  // The series and the moved swim. The cancelled swim is not an event of its own; it only removes
  // a date from the series.
  ASSERT_EQ(read.events.size(), 2);
  EXPECT_EQ(googleEventId(read.events[0].id, QStringLiteral("src1")), QStringLiteral("swim"));
  EXPECT_EQ(googleEventId(read.events[1].id, QStringLiteral("src1")), QStringLiteral("swim_20250407T160000Z"))
      << "saving the moved swim changes that one instance, not the series";
  QStringList starts;
  // The window runs from early March to mid June 2025, well beyond both ends of the series.
  for (const EventOccurrence& o : expandEvents(read.events, Time::fromMs(1741000000000), Time::fromMs(1750000000000)))
    starts << berlinClock(o.start) + QStringLiteral(" ") + o.event.title;
  // Six weekly dates start on 17 March. 7 April is replaced by the moved swim and 14 April is
  // dropped, which leaves five. Both still use up the count, so none is added on 28 April. From 31
  // March on, 18:00 is an hour earlier in UTC, but the clock time stays.
  EXPECT_EQ(starts, (QStringList{"2025-03-17 18:00 Swim", "2025-03-24 18:00 Swim", "2025-03-31 18:00 Swim",
                                 "2025-04-07 19:30 Swim late", "2025-04-21 18:00 Swim"}));
}

}  // namespace
