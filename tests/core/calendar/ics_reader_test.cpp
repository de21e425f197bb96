// test-zones: Europe/Berlin America/New_York
#include "core/calendar/event_expansion.h"
#include "core/calendar/ics_reader.h"
#include "core/calendar/ics_rrule.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include "support/fake_time.h"

using namespace mp;

namespace {

// Checks how iCalendar text becomes events and how events unfold into occurrences. calendar() and
// event() wrap bare property lines in their envelopes, parseIcs reads the result under a source id
// that prefixes the event ids, and some cases pass the parsed events on to expandEvents. Expected
// times come from Time::fromLocal for dates and floating times, and from readInZone for times tied
// to a named zone. The cases run in two local zones, so a time read in the wrong zone shows up in
// at least one of them.
QString calendar(const QString& body) {
  return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n") + body + QStringLiteral("END:VCALENDAR\r\n");
}

// Each property passed in must bring its own CRLF; without it END:VEVENT would run on into the
// last value.
QString event(const QString& lines) { return QStringLiteral("BEGIN:VEVENT\r\n") + lines + QStringLiteral("END:VEVENT\r\n"); }

// Gets the expected instant from Qt's zone data, independent of the local zone. The name must be
// one Qt knows, so cases with a Windows zone name pass the matching IANA name here.
Time readInZone(const char* zone, int y, int mo, int d, int h, int mi) {
  return Time::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone)));
}

// The pointer refers into r.events, so it holds only while r lives and its list is unchanged. It
// is null when no id matches, which callers assert before using it.
const CalendarEvent* byId(const IcsParseResult& r, const QString& id) {
  for (const CalendarEvent& e : r.events) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

}  // namespace

TEST(IcsRRule, Rules) {
  struct Case {
    const char* value;
    RepeatFreq freq;
    QList<int> weekdays;
    int interval;
    std::optional<int> count;
  };
  // DAILY with exactly Monday to Friday becomes the weekdays rule with an empty day list; another
  // daily day list turns into a weekly rule, so MO,WE gives {1, 3}. The same five days under
  // WEEKLY stay a weekly list. An ordinal before a day is dropped (-1SU is 7) and unreadable days
  // are skipped. FREQ values must be upper case, and an interval that is no number or too large
  // for an int falls back to 1.
  const Case cases[] = {
      {"FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR", RepeatFreq::weekdays, {}, 1, {}},
      {"FREQ=DAILY;BYDAY=MO,WE", RepeatFreq::weekly, {1, 3}, 1, {}},
      {"FREQ=DAILY;BYDAY=MO,TU,WE,TH,SA", RepeatFreq::weekly, {1, 2, 3, 4, 6}, 1, {}},
      {"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", RepeatFreq::weekly, {1, 2, 3, 4, 5}, 1, {}},
      {"FREQ=MONTHLY;BYDAY=1MO", RepeatFreq::monthly, {}, 1, {}},
      {"FREQ=WEEKLY;BYDAY=-1SU,X,,2XX;INTERVAL=2;COUNT=10", RepeatFreq::weekly, {7}, 2, 10},
      {"FREQ=weekly", RepeatFreq::none, {}, 1, {}},
      {"INTERVAL=3", RepeatFreq::none, {}, 3, {}},
      {"freq=HOURLY;interval=x;count=y;FREQ=YEARLY", RepeatFreq::yearly, {}, 1, {}},
      {"FREQ=DAILY;INTERVAL=99999999999999", RepeatFreq::daily, {}, 1, {}},
  };
  for (const Case& c : cases) {
    const RepeatRule r = ics::parseRRule(QString::fromUtf8(c.value));
    EXPECT_EQ(r.freq, c.freq) << c.value;
    EXPECT_EQ(r.weekdays, c.weekdays) << c.value;
    EXPECT_EQ(r.interval, c.interval) << c.value;
    EXPECT_EQ(r.count, c.count) << c.value;
  }
}

TEST(IcsRRule, Until) {
  // A date-only UNTIL includes its whole day.
  EXPECT_EQ(ics::parseRRule(u"FREQ=DAILY;UNTIL=20250331").until, Time::fromLocal(2025, 3, 31, 23, 59));
  // Midnight UTC is not local midnight in either zone: used as read.
  EXPECT_EQ(ics::parseRRule(u"FREQ=DAILY;UNTIL=20250331T000000Z").until, readInZone("UTC", 2025, 3, 31, 0, 0));
  // Without the Z this is local midnight, which is treated like a bare date and moved to 23:59 of
  // that day.
  EXPECT_EQ(ics::parseRRule(u"FREQ=DAILY;UNTIL=20250331T000000").until, Time::fromLocal(2025, 3, 31, 23, 59));
  // An unreadable UNTIL leaves the rule without that limit; the rest of the rule still stands.
  EXPECT_FALSE(ics::parseRRule(u"FREQ=DAILY;UNTIL=soon").until);
}

TEST(IcsReader, AllDayAndTimedStarts) {
  const auto r = parseIcs(calendar(event("UID:a\r\nDTSTART;VALUE=DATE:20250310\r\nSUMMARY:Day\r\n") +
                                   event("UID:b\r\nDTSTART:20250310T090000Z\r\nDTEND:20250310T100000Z\r\n") +
                                   event("UID:c\r\nDTSTART;TZID=W. Europe Standard Time:20250310T090000\r\n") +
                                   event("UID:d\r\nDTSTART;TZID=Nowhere/Zone:20250310T090000\r\n") +
                                   event("UID:e\r\nDTSTART:20250310T0900\r\n") +
                                   event("UID:f\r\nDTSTART:2025031\r\n")),
                          "src");
  // Six events go in and five come out: f has a seven-digit date, so it has no readable start and
  // is dropped.
  ASSERT_EQ(r.events.size(), 5);
  const CalendarEvent& day = r.events[0];
  EXPECT_EQ(day.id, "src:a");
  EXPECT_EQ(day.sourceId, "src");
  EXPECT_TRUE(day.allDay);
  EXPECT_EQ(day.start, Time::fromLocal(2025, 3, 10));
  // With no DTEND, an all-day event lasts one day, while a timed one such as e below ends where it
  // starts.
  EXPECT_EQ(day.end, day.start + days(1));
  EXPECT_EQ(r.events[1].start, readInZone("UTC", 2025, 3, 10, 9, 0));
  EXPECT_EQ(r.events[1].end, readInZone("UTC", 2025, 3, 10, 10, 0));
  // The Windows zone name is mapped to its IANA zone: 09:00 in Berlin is 08:00Z, also when the
  // local zone is New York.
  EXPECT_EQ(r.events[2].start, readInZone("Europe/Berlin", 2025, 3, 10, 9, 0));
  // A zone that cannot be resolved does not cost the event; its time is read as local time.
  EXPECT_EQ(r.events[3].start, Time::fromLocal(2025, 3, 10, 9, 0));
  EXPECT_EQ(r.events[4].start, Time::fromLocal(2025, 3, 10, 9, 0));
  EXPECT_EQ(r.events[4].end, r.events[4].start);
  // A missing calendar name stays unset, which differs from an empty one.
  EXPECT_FALSE(r.calendarName);
}

TEST(IcsReader, CalendarZoneAppliesToLaterDates) {
  const QString ev = event("UID:a\r\nDTSTART:20250310T090000\r\n");
  // The zone name is trimmed and the calendar name unescaped. On this date 09:00 in London is
  // 09:00Z, while local time would give 08:00Z in Berlin and 13:00Z in New York.
  const auto before = parseIcs(calendar("X-WR-TIMEZONE: Europe/London \r\nX-WR-CALNAME:Work\\, shared\r\n" + ev), "s");
  ASSERT_EQ(before.events.size(), 1);
  EXPECT_EQ(before.events[0].start, readInZone("Europe/London", 2025, 3, 10, 9, 0));
  EXPECT_EQ(before.calendarName, "Work, shared");
  // Lines take effect in the order they are read: the event was dated before the zone line
  // arrived, so it keeps local time.
  const auto after = parseIcs(calendar(ev + "X-WR-TIMEZONE:Europe/London\r\n"), "s");
  EXPECT_EQ(after.events[0].start, Time::fromLocal(2025, 3, 10, 9, 0));
  const auto windows = parseIcs(calendar("X-WR-TIMEZONE:Tokyo Standard Time\r\n" + ev), "s");
  EXPECT_EQ(windows.events[0].start, readInZone("Asia/Tokyo", 2025, 3, 10, 9, 0));
}

// Names real feeds write that are no zone: the database does not know them,
// though the toolkit would read each as a POSIX rule (offset 0, or "XYZ-3" at
// +3 h). Their times are floating, in TZID and in X-WR-TIMEZONE alike.
TEST(IcsReader, ZoneNamesThatAreNoZoneReadAsFloatingTime) {
  const char* const names[] = {
      "Eastern",    "FOO",     "MyTimezone", "XYZ-3",   "Pacific",  "Central",           "Mountain",
      "Custom",     "Unknown", "Local Time", "GMT-5",   "ABC+10",   "Customized Time Zone",
  };
  // Offset 0 would put these starts at 09:00Z and +3 h at 06:00Z. Local time gives 08:00Z in
  // Berlin and 13:00Z in New York, so neither misreading can pass in either zone.
  const Time floating = Time::fromLocal(2025, 3, 10, 9, 0);
  for (const char* name : names) {
    const QString zone = QString::fromUtf8(name);
    const auto tzid = parseIcs(calendar(event("UID:a\r\nDTSTART;TZID=\"" + zone + "\":20250310T090000\r\n")), "s");
    ASSERT_EQ(tzid.events.size(), 1) << name;
    EXPECT_EQ(tzid.events[0].start, floating) << name;
    const auto calendarZone =
        parseIcs(calendar("X-WR-TIMEZONE:" + zone + "\r\n" + event("UID:a\r\nDTSTART:20250310T090000\r\n")), "s");
    ASSERT_EQ(calendarZone.events.size(), 1) << name;
    EXPECT_EQ(calendarZone.events[0].start, floating) << name;
  }
  // Real zones without a "/" and the database's links still read as zones.
  for (const char* zone : {"EST5EDT", "Japan", "GMT", "US/Eastern"}) {
    const auto read = parseIcs(calendar(event(QStringLiteral("UID:a\r\nDTSTART;TZID=") + QString::fromUtf8(zone) +
                                              ":20250310T090000\r\n")),
                               "s");
    ASSERT_EQ(read.events.size(), 1) << zone;
    // EST5EDT and US/Eastern agree with New York's local time on this date, so it is the Berlin
    // run that tells them apart from floating time.
    EXPECT_EQ(read.events[0].start, readInZone(zone, 2025, 3, 10, 9, 0)) << zone;
  }
}

TEST(IcsReader, EndsFromDurations) {
  struct Case {
    const char* lines;
    std::int64_t minutes;
  };
  // A negative duration is kept and puts the end before the start, here at 08:45. "1H" lacks the
  // leading P and counts as no length. An unreadable DTEND still takes precedence over DURATION,
  // so that row gives 0 and not 60.
  const Case cases[] = {
      {"DURATION:PT1H30M\r\n", 90},
      {"DURATION:P1W\r\n", 7 * 24 * 60},
      {"DURATION:-PT15M\r\n", -15},
      {"DURATION:1H\r\n", 0},
      {"DTEND:garbage\r\nDURATION:PT1H\r\n", 0},
      {"DTEND:20250310T093000\r\n", 30},
  };
  for (const Case& c : cases) {
    const auto r = parseIcs(calendar(event(QStringLiteral("UID:x\r\nDTSTART:20250310T090000\r\n") + c.lines)), "s");
    ASSERT_EQ(r.events.size(), 1) << c.lines;
    EXPECT_EQ(wholeMinutes(r.events[0].end - r.events[0].start), c.minutes) << c.lines;
  }
}

TEST(IcsReader, ExceptionsAndOverrides) {
  const auto r = parseIcs(
      calendar(event("UID:s\r\nDTSTART:20250505T090000\r\nDTEND:20250505T100000\r\nRRULE:FREQ=DAILY\r\n"
                     "EXDATE:20250506T090000,20250507T090000\r\nSUMMARY:Standup\r\n") +
               event("UID:s\r\nRECURRENCE-ID:20250508T090000\r\nDTSTART:20250508T110000\r\nRRULE:FREQ=DAILY\r\n"
                     "SUMMARY:Standup moved\r\n")),
      "cal");
  ASSERT_EQ(r.events.size(), 2);
  const CalendarEvent* master = byId(r, "cal:s");
  // An override's id is the series id followed by its RECURRENCE-ID as written, which keeps it
  // apart from the series sharing its UID.
  const CalendarEvent* moved = byId(r, "cal:s:20250508T090000");
  ASSERT_TRUE(master && moved);
  EXPECT_EQ(master->repeat.freq, RepeatFreq::daily);
  // Two dates come from the comma-separated EXDATE and the third from the override's
  // RECURRENCE-ID. Without that third one, 8 May would show both the 09:00 original and the 11:00
  // replacement.
  EXPECT_EQ(master->exdates, (QList<std::int64_t>{Time::fromLocal(2025, 5, 6, 9).ms(), Time::fromLocal(2025, 5, 7, 9).ms(),
                                                  Time::fromLocal(2025, 5, 8, 9).ms()}));
  // The RRULE on an override is ignored; otherwise the moved instance would start a second daily
  // series.
  EXPECT_EQ(moved->repeat.freq, RepeatFreq::none);
  EXPECT_TRUE(moved->exdates.isEmpty());

  // The bare series would give 5 to 9 May. The 6th and 7th are excluded and the 8th is replaced,
  // which leaves three entries.
  const auto occ = expandEvents(r.events, Time::fromLocal(2025, 5, 5), Time::fromLocal(2025, 5, 10));
  QList<QString> seen;
  for (const EventOccurrence& o : occ) seen.append(o.start.local().toString("d HH:mm") + " " + o.event.title);
  EXPECT_EQ(seen, (QList<QString>{"5 09:00 Standup", "8 11:00 Standup moved", "9 09:00 Standup"}));
}

TEST(IcsReader, CancelledEvents) {
  const QString master = event("UID:s\r\nDTSTART:20250505T090000\r\nRRULE:FREQ=DAILY\r\n");
  // A cancelled event is dropped whole.
  const auto lone = parseIcs(calendar(event("UID:x\r\nDTSTART:20250505T090000\r\nSTATUS:cancelled\r\n")), "c");
  // The status was written in lower case, so the comparison ignores case.
  EXPECT_TRUE(lone.events.isEmpty());
  // A cancelled instance of a series takes that occurrence out of the series.
  const auto r = parseIcs(
      calendar(master + event("UID:s\r\nRECURRENCE-ID:20250507T090000\r\nDTSTART:20250507T090000\r\nSTATUS:CANCELLED\r\n")),
      "c");
  // The cancelled instance is not kept as an event of its own; what remains of it is its
  // RECURRENCE-ID among the series' excluded dates.
  ASSERT_EQ(r.events.size(), 1);
  EXPECT_EQ(r.events[0].exdates, QList<std::int64_t>{Time::fromLocal(2025, 5, 7, 9).ms()});
}

TEST(IcsReader, TitlesIdsAndTexts) {
  const auto r = parseIcs(calendar(event("DTSTART:20250310T090000\r\nSUMMARY:Lunch\\; with\\, Bo\r\n"
                                         "DESCRIPTION:first line\\nsecond \r\n  half\r\nLOCATION:Caf\xC3\xA9\r\n") +
                                   event("DTSTART:20250310T090000\r\n")),
                          "src");
  ASSERT_EQ(r.events.size(), 2);
  const QString ms = QString::number(Time::fromLocal(2025, 3, 10, 9).ms());
  // Without a UID the id is made from the start in milliseconds and the SUMMARY as written,
  // backslashes included. It depends on the content alone, so reading the same feed again gives
  // the same id.
  EXPECT_EQ(r.events[0].id, "src:" + ms + "-Lunch\\; with\\, Bo");
  EXPECT_EQ(r.events[0].title, "Lunch; with, Bo");
  // Unfolding removes the line break and one space. The space before the break and the second one
  // after it remain, hence two spaces.
  EXPECT_EQ(r.events[0].description, "first line\nsecond  half");
  EXPECT_EQ(r.events[0].location, QString::fromUtf8("Caf\xC3\xA9"));
  EXPECT_EQ(r.events[1].title, "(No title)");
  // The id takes the literal "null" for a missing SUMMARY, not the "(No title)" shown as the
  // title.
  EXPECT_EQ(r.events[1].id, "src:" + ms + "-null");
  EXPECT_TRUE(r.events[1].description.isEmpty());
}

TEST(IcsReader, AlarmPropertiesStayWithTheAlarm) {
  const auto r = parseIcs(calendar(event("UID:a\r\nDTSTART:20250310T090000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                         "DESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nSUMMARY:Dentist\r\n") +
                                   event("UID:b\r\nDTSTART:20250310T090000\r\nDESCRIPTION:Own\r\nBEGIN:VALARM\r\n"
                                         "DESCRIPTION:Reminder\r\nEND:VALARM\r\nDESCRIPTION:Later\r\n")),
                          "s");
  ASSERT_EQ(r.events.size(), 2);
  // SUMMARY comes after END:VALARM, so leaving the alarm must return the reader to the event
  // around it.
  EXPECT_EQ(r.events[0].title, "Dentist");
  EXPECT_TRUE(r.events[0].description.isEmpty());
  // The first DESCRIPTION of the event itself wins: the alarm's text is passed over and the later
  // one does not replace it.
  EXPECT_EQ(r.events[1].description, "Own");
}

TEST(IcsReader, MalformedInputIsTolerated) {
  // A second BEGIN:VEVENT discards the event still open and starts afresh. The surplus END:VEVENT
  // and the UID after it find no open event and have no effect.
  const auto r = parseIcs(u"garbage\nBEGIN:VEVENT\nDTSTART:20250310T090000\nBEGIN:VEVENT\nUID:k\n"
                          u"DTSTART:20250311T090000\nEND:VEVENT\nEND:VEVENT\nUID:outside\n",
                          "s");
  ASSERT_EQ(r.events.size(), 1);  // the unfinished first event is dropped
  EXPECT_EQ(r.events[0].id, "s:k");
  EXPECT_TRUE(parseIcs(u"", "s").events.isEmpty());
}

TEST(IcsReader, ParsingStampsNow) {
  // Must stand before parseIcs, because updatedAt takes the clock at the time of parsing and
  // nothing from the feed.
  test::FakeTime ft(Time::fromLocal(2025, 1, 2, 3, 4));
  const auto r = parseIcs(calendar(event("UID:a\r\nDTSTART:20250310T090000\r\n")), "s");
  EXPECT_EQ(r.events[0].updatedAt, Time::fromLocal(2025, 1, 2, 3, 4));
  EXPECT_FALSE(r.events[0].deleted);
}

TEST(EventExpansion, WindowsAndOrder) {
  const Time from = Time::fromLocal(2025, 3, 10, 9);
  const Time to = Time::fromLocal(2025, 3, 11, 9);
  auto ev = [](const char* title, Time s, Time e) {
    CalendarEvent x;
    x.title = title;
    x.start = s;
    x.end = e;
    return x;
  };
  // The window includes its start and excludes its end. An event that ends exactly at from is out,
  // yet one of zero length at from is in, and one starting at to is out.
  QList<CalendarEvent> events{
      ev("ends at from", from - hours(1), from),
      ev("zero at from", from, from),
      ev("running", from - hours(1), from + hours(1)),
      ev("at to", to, to + hours(1)),
      ev("late", from + hours(5), from + hours(6)),
  };
  CalendarEvent gone = ev("deleted", from, from + hours(1));
  gone.deleted = true;
  events.append(gone);
  CalendarEvent daily = ev("daily", from - days(3) + hours(2), from - days(3) + hours(3));
  daily.repeat.freq = RepeatFreq::daily;
  // The excluded instant lies before the window, so the occurrence inside the window must survive
  // it.
  daily.exdates = {(from + hours(2) - days(1)).ms()};
  events.append(daily);

  QStringList titles;
  for (const EventOccurrence& o : expandEvents(events, from, to)) titles.append(o.event.title);
  // Sorted by start, not by input order: daily was appended last but comes before late.
  EXPECT_EQ(titles, (QStringList{"running", "zero at from", "daily", "late"}));
  // The overload for shared pointers skips null entries.
  const auto shared = expandEvents(QList<std::shared_ptr<CalendarEvent>>{std::make_shared<CalendarEvent>(daily), nullptr},
                                   from, to);
  ASSERT_EQ(shared.size(), 1);
  EXPECT_EQ(shared[0].end - shared[0].start, Duration(hours(1)));
}

TEST(EventExpansion, AllDayAcrossDaylightSavingKeepsItsLength) {
  // 30 March (Berlin) and 9 March (New York) 2025 are 23 hours long.
  for (const char* value : {"20250330", "20250309"}) {
    const auto r = parseIcs(calendar(event(QStringLiteral("UID:a\r\nDTSTART;VALUE=DATE:") + value + "\r\n")), "s");
    ASSERT_EQ(r.events.size(), 1);
    // The end is the start plus 24 hours and not the next local midnight, so on a 23-hour day it
    // falls at 01:00 of the day after.
    EXPECT_EQ(r.events[0].end - r.events[0].start, Duration(hours(24)));
  }
  const auto r = parseIcs(calendar(event("UID:a\r\nDTSTART;VALUE=DATE:20250330\r\n") +
                                   event("UID:b\r\nDTSTART;VALUE=DATE:20250309\r\n")),
                          "s");
  bool oneEndsOffMidnight = false;
  // Each test zone has its short day on just one of the two dates: in Berlin the event of 30 March
  // ends off midnight, in New York that of 9 March. Hence the results are combined with "or".
  for (const CalendarEvent& e : r.events) oneEndsOffMidnight |= e.end.timeOfDay() != QTime(0, 0);
  EXPECT_TRUE(oneEndsOffMidnight);
}

TEST(EventExpansion, ASeriesRecursOnItsOwnZonesWallClock) {
  // New York moves its clocks on 9 March, Berlin on 30 March: in between a
  // series read on Berlin's wall clock came an hour late and missed its
  // excluded date and moved instance.
  const auto r = parseIcs(
      calendar(event("UID:s\r\nDTSTART;TZID=America/New_York:20250303T100000\r\n"
                     "DTEND;TZID=America/New_York:20250303T110000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"
                     "EXDATE;TZID=America/New_York:20250317T100000\r\n") +
               event("UID:s\r\nRECURRENCE-ID;TZID=America/New_York:20250324T100000\r\n"
                     "DTSTART;TZID=America/New_York:20250324T150000\r\nDTEND;TZID=America/New_York:20250324T160000\r\n")),
      "s");
  const CalendarEvent* series = byId(r, "s:s");
  ASSERT_TRUE(series);
  EXPECT_EQ(series->tz, "America/New_York");
  QList<Time> starts;
  // The window is given in UTC so that it covers the same instants in both test zones.
  for (const EventOccurrence& o : expandEvents(r.events, readInZone("UTC", 2025, 3, 1, 0, 0), readInZone("UTC", 2025, 4, 15, 0, 0)))
    starts.append(o.start);
  // COUNT=6 covers 3, 10, 17, 24 and 31 March and 7 April. The 17th is excluded but still counted,
  // and the 24th appears at its moved time, which leaves five. 10:00 in New York is 16:00 in
  // Berlin on 3 March but 15:00 on 10 March.
  EXPECT_EQ(starts, (QList<Time>{readInZone("America/New_York", 2025, 3, 3, 10, 0), readInZone("America/New_York", 2025, 3, 10, 10, 0),
                                 readInZone("America/New_York", 2025, 3, 24, 15, 0), readInZone("America/New_York", 2025, 3, 31, 10, 0),
                                 readInZone("America/New_York", 2025, 4, 7, 10, 0)}));

  // The zone is kept through storage; events without one are stored as before.
  EXPECT_EQ(CalendarEvent::fromJson(series->toJson()).tz, "America/New_York");
  const CalendarEvent* moved = byId(r, "s:s:20250324T100000");
  ASSERT_TRUE(moved);
  // The moved instance names a zone in its DTSTART too, but it does not repeat: its start is
  // already a fixed instant, and no zone is kept.
  EXPECT_TRUE(moved->tz.isEmpty());
  // An empty zone leaves the key out altogether and is not stored as an empty string.
  EXPECT_FALSE(moved->toJson().contains("tz"));
}
