// test-zones: Europe/Berlin America/New_York
#include "core/calendar/ics_date.h"
#include "core/calendar/ics_export.h"
#include "core/calendar/ics_lexer.h"
#include "core/calendar/ics_reader.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include "support/fake_time.h"

using namespace mp;

namespace {

// Checks the iCalendar text that exportIcs writes, first against exact strings and then by reading
// it back through the lexer and the reader. The two builders here fill only a few fields; each
// case sets the others it needs, such as allDay, deleted or notes. In the exact comparisons a
// FakeTime holds the clock still, so DTSTAMP can be spelled out. The round trip compares values
// instead, because line breaks inside a text are normalised on the way.
CalendarEvent ev(const QString& title, Time s, Time e) {
  CalendarEvent x;
  x.id = "local-" + title;
  x.title = title;
  x.start = s;
  x.end = e;
  return x;
}

// The id stays as Reminder creates it: Blocks overwrites it where the UID is spelled out, and the
// round trip compares with r.id.
Reminder rem(const QString& title, std::optional<Time> due) {
  Reminder r;
  r.title = title;
  r.due = due;
  return r;
}

}  // namespace

TEST(IcsExport, EmptyListsGiveTheHeader) {
  test::FakeTime ft(Time::fromLocal(2025, 3, 10, 9));
  EXPECT_EQ(exportIcs({}, {}),
            "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Mirel Pindle//EN\nX-WR-CALNAME:Mirel Pindle\nEND:VCALENDAR\n");
}

TEST(IcsExport, Blocks) {
  // Built in UTC, so DTSTAMP reads 20250301T120000Z in both test zones.
  const Time stampAt = Time::fromDateTime(QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone("UTC")));
  test::FakeTime ft(stampAt);
  const Time nine = Time::fromLocal(2025, 3, 10, 9);
  CalendarEvent timed = ev("Call", nine, nine + minutes(30));
  timed.location = "Room 1";
  // The end of an all-day event is exclusive: a trip on 10 March alone ends at midnight on the
  // 11th, and DTEND names the 11th.
  CalendarEvent allDay = ev("Trip", Time::fromLocal(2025, 3, 10), Time::fromLocal(2025, 3, 11));
  allDay.allDay = true;
  allDay.description = "Pack";
  CalendarEvent gone = ev("Gone", nine, nine);
  gone.deleted = true;
  Reminder done = rem("Pay", nine);
  done.id = "r1";
  done.done = true;
  done.notes = "Bank";
  Reminder open = rem("Open", nine + hours(1));
  open.id = "r2";
  Reminder binned = rem("Binned", nine);
  binned.deleted = true;

  const QString utcNine = ics::formatUtc(nine);
  // 09:00 on 10 March is 08:00Z in Berlin (UTC+1) but 13:00Z in New York, whose summer time began
  // the day before (UTC-4).
  const QString offset = nine.local().offsetFromUtc() == 3600 ? "20250310T080000Z" : "20250310T130000Z";
  EXPECT_EQ(utcNine, offset);

  const QString expected =
      "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Mirel Pindle//EN\nX-WR-CALNAME:Mirel Pindle\n"
      "BEGIN:VEVENT\nUID:local-Call@mirelpindle\nDTSTAMP:20250301T120000Z\nDTSTART:" + utcNine + "\nDTEND:" +
      ics::formatUtc(nine + minutes(30)) + "\nSUMMARY:Call\nLOCATION:Room 1\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:local-Trip@mirelpindle\nDTSTAMP:20250301T120000Z\nDTSTART;VALUE=DATE:20250310\n"
      "DTEND;VALUE=DATE:20250311\nSUMMARY:Trip\nDESCRIPTION:Pack\nEND:VEVENT\n"
      "BEGIN:VTODO\nUID:r1@mirelpindle\nDTSTAMP:20250301T120000Z\nDUE:" + utcNine +
      "\nSUMMARY:Pay\nSTATUS:COMPLETED\nDESCRIPTION:Bank\nEND:VTODO\n"
      "BEGIN:VTODO\nUID:r2@mirelpindle\nDTSTAMP:20250301T120000Z\nDUE:" + ics::formatUtc(nine + hours(1)) +
      "\nSUMMARY:Open\nSTATUS:NEEDS-ACTION\nEND:VTODO\n"
      "END:VCALENDAR\n";
  // Gone and Binned are deleted and Undated has no due time; none of the three may leave a block
  // in the text.
  EXPECT_EQ(exportIcs({timed, allDay, gone}, {done, open, binned, rem("Undated", std::nullopt)}), expected);
}

TEST(IcsExport, Escaping) {
  EXPECT_EQ(ics::escapeText(u"a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
  // Carriage returns become the escaped newline too: no text can start a line of its own.
  EXPECT_EQ(ics::escapeText(u"x\r\nDTSTART:1\ry"), "x\\nDTSTART:1\\ny");
  // The year is written without padding: 1, then 0102 for 2 January.
  EXPECT_EQ(ics::formatUtc(Time::fromMs(-62135596800000LL + 86400000LL)), "10102T000000Z");
}

TEST(IcsExport, RoundTripThroughTheReader) {
  const Time nine = Time::fromLocal(2025, 10, 26, 9, 15);
  CalendarEvent a = ev("Dinner, late; \\ok\\n", nine, nine + hours(2));
  a.location = "Home\r\nkitchen";
  a.description = "Line one\nline two\r\nthree";
  // These days span Berlin's clock change on 30 March. They are written as plain dates, so both
  // ends must read back as local midnights.
  CalendarEvent b = ev("Holiday", Time::fromLocal(2025, 3, 29), Time::fromLocal(2025, 3, 31));
  b.allDay = true;
  Reminder r = rem("Call, Mum; \\", nine + days(1));
  r.notes = "About\r\nthe weekend";
  r.done = true;

  const QString text = exportIcs({a, b}, {r});
  // A raw line break leaking from "Home\r\nkitchen" would leave a line "kitchen" without a colon,
  // which parseLine rejects.
  for (const QString& l : text.split(u'\n', Qt::SkipEmptyParts)) EXPECT_TRUE(ics::parseLine(l)) << l.toStdString();
  const auto parsed = parseIcs(text, "local");
  ASSERT_EQ(parsed.events.size(), 2);
  EXPECT_EQ(parsed.calendarName, "Mirel Pindle");
  const QList<CalendarEvent> originals{a, b};
  for (int i = 0; i < 2; ++i) {
    const CalendarEvent& got = parsed.events[i];
    const CalendarEvent& want = originals[i];
    // The reader puts its source id in front of the UID, so "local-Holiday" returns as
    // "local:local-Holiday@mirelpindle".
    EXPECT_EQ(got.id, "local:" + want.id + "@mirelpindle");
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.start, want.start);
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.allDay, want.allDay);
    // Copies, because replace() edits in place. CRLF was exported as a single escaped newline, so
    // "\n" is what comes back.
    QString loc = want.location, desc = want.description;
    EXPECT_EQ(got.location, loc.replace("\r\n", "\n"));
    EXPECT_EQ(got.description, desc.replace("\r\n", "\n"));
  }

  // The reader takes no to-dos; their lines read back with the same values.
  const QStringList lines = ics::unfold(text);
  const qsizetype todo = lines.indexOf("BEGIN:VTODO");
  ASSERT_GE(todo, 0);
  QHash<QString, ics::Property> props;
  for (qsizetype i = todo + 1; i < lines.size() && lines[i] != "END:VTODO"; ++i) {
    const auto p = ics::parseLine(lines[i]);
    ASSERT_TRUE(p);
    props.insert(p->name, *p);
  }
  EXPECT_EQ(props["UID"].value, r.id + "@mirelpindle");
  EXPECT_EQ(ics::unescapeText(props["SUMMARY"].value), r.title);
  EXPECT_EQ(ics::unescapeText(props["DESCRIPTION"].value), "About\nthe weekend");
  EXPECT_EQ(props["STATUS"].value, "COMPLETED");
  // DUE is written in UTC, so the same instant returns whatever the local zone is.
  EXPECT_EQ(ics::parseDate(props["DUE"])->time, *r.due);
}
