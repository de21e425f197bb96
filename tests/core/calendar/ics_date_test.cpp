// test-zones: Europe/Berlin America/New_York
#include "core/calendar/ics_date.h"
#include "core/calendar/ics_duration.h"
#include "core/calendar/windows_zones.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::ics;

namespace {

// Takes the parsed line without a check, so it may be given only lines that parse.
Property prop(const char* line) { return *parseLine(QString::fromUtf8(line)); }

// Builds the expected moment from Qt's own zone data, independently of the parser under test.
Time inZone(const char* zone, int y, int mo, int d, int h, int mi, int s = 0) {
  return Time::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone)));
}

}  // namespace

// Shows which zone a date is read in. A final Z wins over the calendar's zone, then the line's
// TZID counts, then the calendar's zone; what is left floats in the local zone. A date without a
// time is an all-day one.
TEST(IcsDate, Forms) {
  struct Case {
    const char* line;
    // Null stands for a calendar that names no zone of its own.
    const char* calTz;
    // Empty when the text must be refused.
    std::optional<Time> time;
    bool allDay;
  };
  // In the zone database "Etc/GMT+5" lies five hours behind UTC, so 09:00 there is 14:00 UTC. In
  // the gap cases the clock jumps from 02:00 to 03:00 in New York, so 02:30 becomes 03:30. With
  // VALUE=DATE a time that follows is ignored. Month 13, 30 February and times with a wrong number
  // of digits are refused rather than adjusted.
  const Case cases[] = {
      {"DTSTART;VALUE=DATE:20250310", nullptr, Time::fromLocal(2025, 3, 10), true},
      {"DTSTART:20250310", nullptr, Time::fromLocal(2025, 3, 10), true},
      {"DTSTART;VALUE=DATE:20250310T090000", nullptr, Time::fromLocal(2025, 3, 10), true},
      {"DTSTART:20250310T090000Z", nullptr, inZone("UTC", 2025, 3, 10, 9, 0), false},
      {"DTSTART:20250310T090000Z", "Asia/Tokyo", inZone("UTC", 2025, 3, 10, 9, 0), false},
      {"DTSTART;TZID=W. Europe Standard Time:20250310T090000", nullptr, inZone("Europe/Berlin", 2025, 3, 10, 9, 0), false},
      {"DTSTART;TZID=\"Tokyo Standard Time\":20250310T090000", "Europe/London", inZone("Asia/Tokyo", 2025, 3, 10, 9, 0), false},
      {"DTSTART;TZID=America/Denver:20250710T090000", nullptr, inZone("America/Denver", 2025, 7, 10, 9, 0), false},
      {"DTSTART;TZID=Nowhere/Zone:20250310T090000", nullptr, Time::fromLocal(2025, 3, 10, 9, 0), false},
      // An unknown TZID falls back to floating time, not to the calendar zone.
      {"DTSTART;TZID=Nowhere/Zone:20250310T090000", "Asia/Tokyo", Time::fromLocal(2025, 3, 10, 9, 0), false},
      {"DTSTART;TZID=../../etc/passwd:20250310T090000", nullptr, Time::fromLocal(2025, 3, 10, 9, 0), false},
      {"DTSTART;TZID=/etc/localtime:20250310T090000", nullptr, Time::fromLocal(2025, 3, 10, 9, 0), false},
      // Names the zone database holds as links are zones too.
      {"DTSTART;TZID=US/Eastern:20250710T090000", nullptr, inZone("America/New_York", 2025, 7, 10, 9, 0), false},
      {"DTSTART;TZID=US/Pacific:20250110T090000", nullptr, inZone("America/Los_Angeles", 2025, 1, 10, 9, 0), false},
      {"DTSTART;TZID=Canada/Mountain:20250110T090000", nullptr, inZone("America/Edmonton", 2025, 1, 10, 9, 0), false},
      {"DTSTART;TZID=Asia/Calcutta:20250110T090000", nullptr, inZone("Asia/Kolkata", 2025, 1, 10, 9, 0), false},
      {"DTSTART;TZID=Etc/GMT:20250710T090000", nullptr, inZone("UTC", 2025, 7, 10, 9, 0), false},
      {"DTSTART;TZID=Etc/GMT+5:20250710T090000", nullptr, inZone("UTC", 2025, 7, 10, 14, 0), false},
      {"DTSTART:20250710T090000", "US/Pacific", inZone("America/Los_Angeles", 2025, 7, 10, 9, 0), false},
      // A wall time in the zone's own spring-forward gap moves on by the gap.
      {"DTSTART;TZID=America/New_York:20250309T023000", nullptr, inZone("America/New_York", 2025, 3, 9, 3, 30), false},
      {"DTSTART;TZID=Europe/London:20250330T011500", nullptr, inZone("Europe/London", 2025, 3, 30, 2, 15), false},
      {"DTSTART:20250310T090000", "Europe/London", inZone("Europe/London", 2025, 3, 10, 9, 0), false},
      {"DTSTART:20250310T090000", "UTC", inZone("UTC", 2025, 3, 10, 9, 0), false},
      {"DTSTART:20250310T090000", nullptr, Time::fromLocal(2025, 3, 10, 9, 0), false},
      {"DTSTART: 20250310T0915 ", nullptr, Time::fromLocal(2025, 3, 10, 9, 15), false},
      {"DTSTART:20250310T091542", nullptr, Time::fromLocal(2025, 3, 10, 9, 15, 42), false},
      {"DTSTART:2025031", nullptr, std::nullopt, false},
      {"DTSTART:20251310", nullptr, std::nullopt, false},
      {"DTSTART:20250230T090000", nullptr, std::nullopt, false},
      {"DTSTART:20250310T9", nullptr, std::nullopt, false},
      {"DTSTART:20250310T25000", nullptr, std::nullopt, false},
      {"DTSTART:2025-3-10", nullptr, std::nullopt, false},
      {"DTSTART:", nullptr, std::nullopt, false},
  };
  // One lookup serves every row, so an unknown name in one of them must not affect the zones found
  // later.
  ZoneLookup zones;
  for (const Case& c : cases) {
    const auto d = parseDate(prop(c.line), c.calTz ? QString(c.calTz) : QString(), &zones);
    ASSERT_EQ(d.has_value(), c.time.has_value()) << c.line;
    // Both sides are empty at this point, so a refused date has nothing further to compare.
    if (!d) continue;
    // Compares moments and not wall times, which is why a link such as US/Eastern can be checked
    // against America/New_York.
    EXPECT_EQ(d->time, *c.time) << c.line << " got " << d->time.local().toString(Qt::ISODate).toStdString();
    EXPECT_EQ(d->allDay, c.allDay) << c.line;
  }
}

TEST(IcsDate, WindowsZoneTable) {
  EXPECT_EQ(zoneIdForName(u"Pacific Standard Time"), "America/Los_Angeles");
  EXPECT_EQ(zoneIdForName(u"Singapore Standard Time"), "Asia/Singapore");
  EXPECT_EQ(zoneIdForName(u"UTC"), "UTC");
  // A name that is not in the table comes back unchanged, so ordinary zone names pass straight
  // through.
  EXPECT_EQ(zoneIdForName(u"Europe/Vienna"), "Europe/Vienna");
  // The table is matched by exact case; in lower case the name counts as unknown and is returned
  // as it is.
  EXPECT_EQ(zoneIdForName(u"pacific standard time"), "pacific standard time");
  // Every mapped zone exists in the system database.
  ZoneLookup zones;
  for (const char* name : {"Pacific Standard Time", "Mountain Standard Time", "Central Standard Time",
                           "Eastern Standard Time", "GMT Standard Time", "W. Europe Standard Time",
                           "Romance Standard Time", "Central Europe Standard Time", "AUS Eastern Standard Time",
                           "E. Australia Standard Time", "Cen. Australia Standard Time", "AUS Central Standard Time",
                           "W. Australia Standard Time", "Tasmania Standard Time", "New Zealand Standard Time",
                           "Tokyo Standard Time", "China Standard Time", "India Standard Time",
                           "Singapore Standard Time", "UTC"}) {
    // A typing error in the table would otherwise go unnoticed, because an unknown zone quietly
    // falls back to local time.
    EXPECT_TRUE(zones.zone(QString::fromUtf8(name)).isValid()) << name;
  }
}

// Units must come in falling order, weeks and days before the T and hours, minutes and seconds
// after it, in capitals, with one optional sign in front. Leaving out every unit is accepted and
// gives zero.
TEST(IcsDuration, Forms) {
  struct Case {
    const char* text;
    // Empty when the text is not a duration, which differs from a valid duration of zero.
    std::optional<std::int64_t> seconds;
  };
  // The longest form adds up like this: 2 weeks and 3 days are 17 days or 408 hours, with 4 more
  // 412 hours, which is 1,483,200 seconds; 5 minutes and 6 seconds bring it to 1,483,506.
  const Case cases[] = {
      {"PT1H30M", 5400},
      {"P1W", 7 * 86400},
      {"-PT15M", -900},
      {"+P1DT2S", 86402},
      {" P2W3DT4H5M6S ", ((14 + 3) * 24 + 4) * 3600 + 5 * 60 + 6},
      {"P", 0},
      {"PT", 0},
      {"1H", std::nullopt},
      {"pt1h", std::nullopt},
      {"PT1H1D", std::nullopt},
      {"P1D1W", std::nullopt},
      {"PT1", std::nullopt},
      {"P1DX", std::nullopt},
      {"--P1D", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto d = parseDuration(QString::fromUtf8(c.text));
    // Stops at a mismatch, because the comparison below reads both values.
    ASSERT_EQ(d.has_value(), c.seconds.has_value()) << c.text;
    if (d) {
      EXPECT_EQ(wholeSeconds(*d), *c.seconds) << c.text;
    }
  }
  // Absurd values saturate instead of overflowing.
  const auto huge = parseDuration(u"P99999999999999999999W");
  ASSERT_TRUE(huge);
  // The number has twenty digits, too many for 64 bits. A wrapped result could come out negative
  // and put an event's end before its start.
  EXPECT_GT(huge->count(), 0);
}
