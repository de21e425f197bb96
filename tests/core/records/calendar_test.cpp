/*
 * Checks how calendar sources, events and single occurrences are written, read and keyed. Records
 * are dumped and compared byte for byte with fixture files, and the fixture text is read back to
 * an equal record. Sparse texts show which defaults fill the gaps. fullEvent() feeds both the
 * event round trip and the occurrence keys, while FakeTime holds the clock still where a missing
 * time becomes the present moment.
 */
#include "core/records/calendar_event.h"
#include "core/records/calendar_source.h"
#include "core/records/event_occurrence.h"

#include "support/fake_time.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {
// A whole number of milliseconds, so writing it to JSON and reading it back loses nothing.
const Time kNow = Time::fromMs(1'700'000'000'000);

// The excluded dates lie one and two weeks after the start: 1'700'000'000'000 + 604'800'000 gives
// 1'700'604'800'000.
CalendarEvent fullEvent() {
  return CalendarEvent{
      .id = QStringLiteral("e2"),
      .sourceId = QStringLiteral("c1"),
      .title = QStringLiteral("Standup"),
      .start = kNow,
      .end = kNow + minutes(30),
      .allDay = true,
      .location = QStringLiteral("Room 4"),
      .description = QStringLiteral("Daily sync"),
      .repeat = RepeatRule{.freq = RepeatFreq::weekly, .interval = 1, .weekdays = {1, 3, 5}, .count = 10},
      .deleted = true,
      .updatedAt = Time::fromMs(1'700'000'000'500),
      .exdates = {1'700'604'800'000, 1'701'209'600'000},
  };
}
}  // namespace

TEST(CalendarSource, DefaultAndFullSourcesAreWrittenByteForByte) {
  const CalendarSource plain{.id = QStringLiteral("c1"), .name = QStringLiteral("Work")};
  const std::string plainGolden = test::fixtureText(QStringLiteral("records/calendar_source_default.json"));
  EXPECT_EQ(dumpCompact(plain.toJson()), plainGolden);
  EXPECT_EQ(CalendarSource::fromJson(parseJson(plainGolden)), plain);

  const CalendarSource full{.id = QStringLiteral("local"),
                            .name = QStringLiteral("My calendar"),
                            .kind = CalendarKind::local,
                            .url = QStringLiteral("https://example.com/cal.ics"),
                            .color = 0xff6c8cff,
                            .enabled = false,
                            .alerts = false,
                            .refreshMinutes = 15,
                            .lastSync = kNow,
                            .lastError = QStringLiteral("HTTP 404")};
  const std::string fullGolden = test::fixtureText(QStringLiteral("records/calendar_source_full.json"));
  EXPECT_EQ(dumpCompact(full.toJson()), fullGolden);
  EXPECT_EQ(CalendarSource::fromJson(parseJson(fullGolden)), full);
}

TEST(CalendarSource, SourceWithOnlyANameIsAnEnabledIcsSource) {
  // caldav does not read as a kind of its own: it becomes ics instead of failing, and the
  // remaining fields take their defaults.
  const CalendarSource s = CalendarSource::fromJson(parseJson(std::string(R"({"name":"Holidays","kind":"caldav"})")));
  EXPECT_EQ(s.name, QStringLiteral("Holidays"));
  EXPECT_EQ(s.kind, CalendarKind::ics);
  EXPECT_TRUE(s.enabled);
  EXPECT_TRUE(s.alerts);
  EXPECT_EQ(s.refreshMinutes, 30);
  EXPECT_EQ(s.color, 0xff4dabf7u);
  EXPECT_EQ(s.url, QString());
  EXPECT_FALSE(s.lastSync);
  EXPECT_FALSE(s.lastError);
}

TEST(CalendarEvent, DefaultAndFullEventsAreWrittenByteForByte) {
  // Set before the event is built, so that a time taken from the clock matches the one in the
  // fixture.
  test::FakeTime ft(kNow);
  const CalendarEvent plain{.id = QStringLiteral("e1"), .title = QStringLiteral("Standup")};
  const std::string plainGolden = test::fixtureText(QStringLiteral("records/calendar_event_default.json"));
  EXPECT_EQ(dumpCompact(plain.toJson()), plainGolden);
  EXPECT_EQ(CalendarEvent::fromJson(parseJson(plainGolden)), plain);

  const std::string fullGolden = test::fixtureText(QStringLiteral("records/calendar_event_full.json"));
  EXPECT_EQ(dumpCompact(fullEvent().toJson()), fullGolden);
  EXPECT_EQ(CalendarEvent::fromJson(parseJson(fullGolden)), fullEvent());
}

TEST(CalendarEvent, MissingTimesAreTheMomentOfReadingAndSourceIsLocal) {
  test::FakeTime ft(kNow);
  // The repeated 5 is dropped and the first of each value keeps its place.
  const CalendarEvent e = CalendarEvent::fromJson(parseJson(std::string(R"({"title":"x","ex":[5,5,7]})")));
  EXPECT_EQ(e.start, kNow);
  EXPECT_EQ(e.end, kNow);
  EXPECT_EQ(e.updatedAt, kNow);
  EXPECT_EQ(e.sourceId, QStringLiteral("local"));
  EXPECT_EQ(e.exdates, (QList<std::int64_t>{5, 7}));
}

TEST(EventOccurrence, KeyIsEventIdAtStartMilliseconds) {
  const CalendarEvent e = fullEvent();
  const EventOccurrence first = EventOccurrence::of(e, e.start);
  // The key counts whole milliseconds, so the extra 999 microseconds vanish. This start is also an
  // excluded date of the event, yet of() still gives an occurrence for it.
  const EventOccurrence third = EventOccurrence::of(e, e.start.addDays(14) + microseconds(999));
  EXPECT_EQ(first.key(), QStringLiteral("e2@1700000000000"));
  EXPECT_EQ(third.key(), QStringLiteral("e2@1701209600000"));
  EXPECT_EQ(third.end - third.start, minutes(30));
  // Rounding goes down, not towards zero: -1 microsecond gives -1 in the key, where truncation
  // would give 0.
  EXPECT_EQ(EventOccurrence::of(e, Time::fromUs(-1)).key(), QStringLiteral("e2@-1"));
}
