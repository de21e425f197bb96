// Reading and expanding a large calendar feed: about 10,000 events (5 MB),
// a third of them repeating with excluded dates and moved instances; and
// what hostile feeds cost.
#include "core/calendar/event_expansion.h"
#include "core/calendar/ics_lexer.h"
#include "core/calendar/ics_reader.h"

#include <QDate>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <random>

using namespace mp;

namespace {

// Generates calendar text in memory and times the reader, the expander and the line parser on it.
// The large feed is made once and shared: BM_ParseFeed reads it anew in each iteration, while
// BM_ExpandFeed reads it once and times the expansion alone. The other two benchmarks build small,
// extreme inputs of their own. The time zone is set in main before any benchmark runs, because the
// windows to expand start at local midnight.
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Writes a time without a zone mark, so the TZID beside it decides what it means: 1 June 2024,
// 9:30 becomes 20240601T093000.
QString stamp(const QDate& d, int h, int m) {
  return QString::number(d.year()) + two(d.month()) + two(d.day()) + u'T' + two(h) + two(m) + QStringLiteral("00");
}

// A feed shaped like an exported work calendar spanning three years around
// the benchmark's windows.
const QString& feed() {
  // The function-local static runs the generator on the first call and keeps the text, so the
  // returned reference stays valid.
  static const QString text = [] {
    // The fixed seed gives the same feed on each run, which keeps results comparable.
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* rules[] = {"FREQ=DAILY", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR",
                           "FREQ=WEEKLY;INTERVAL=2", "FREQ=MONTHLY", "FREQ=YEARLY", "FREQ=WEEKLY;COUNT=20",
                           "FREQ=DAILY;UNTIL=20260601"};
    const char* zones[] = {"W. Europe Standard Time", "America/New_York", "Europe/London"};
    // Commas and semicolons carry a backslash, as iCalendar text values require, so the reader has
    // escapes to undo.
    const QString filler = QStringLiteral("Agenda: review the open items\\, decide on next steps\\; notes follow. ").repeated(4);
    QString s = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Work\r\n"
                               "X-WR-TIMEZONE:Europe/Berlin\r\n");
    const QDate base(2024, 6, 1);
    for (int i = 0; i < 10000; ++i) {
      // Both ends are included, so days run from 1 June 2024 to 1 June 2027.
      const QDate day = base.addDays(pick(0, 3 * 365));
      const int h = pick(7, 18), m = pick(0, 3) * 15;
      // 3,334 events repeat. Since i % 3 is 0 for them, each series uses the first zone, a Windows
      // name rather than an IANA one.
      const bool repeats = i % 3 == 0;
      const QString uid = QStringLiteral("evt-%1@example.com").arg(i);
      s += QStringLiteral("BEGIN:VEVENT\r\nUID:") + uid + QStringLiteral("\r\nDTSTAMP:20240601T000000Z\r\n");
      s += QStringLiteral("DTSTART;TZID=") + zones[i % 3] + u':' + stamp(day, h, m) + QStringLiteral("\r\n");
      // Starts are at 18:45 at the latest, so the end stays on the same day.
      s += QStringLiteral("DTEND;TZID=") + zones[i % 3] + u':' + stamp(day, h + 1, m) + QStringLiteral("\r\n");
      s += QStringLiteral("SUMMARY:Meeting number ") + QString::number(i) + QStringLiteral("\\, room ") +
           QString::number(pick(1, 40)) + QStringLiteral("\r\n");
      s += QStringLiteral("LOCATION:Building ") + QString::number(pick(1, 9)) + QStringLiteral("\r\n");
      // The value is folded: the line break and the single space after it belong to the folding,
      // and the text goes on from character 74.
      s += QStringLiteral("DESCRIPTION:") + filler.left(74) + QStringLiteral("\r\n ") + filler.mid(74, 20) +
           QStringLiteral("\r\n");
      // The quoted name holds a colon, so a reader that split at the first colon would cut the
      // line in the wrong place.
      s += QStringLiteral("ORGANIZER;CN=\"Lead: Team\":mailto:lead@example.com\r\n");
      if (repeats) {
        // Dividing by 3 first walks through the eight rules in order: i = 0, 3, 6 take rules 0, 1,
        // 2, and i = 24 starts again.
        s += QStringLiteral("RRULE:") + rules[i / 3 % 8] + QStringLiteral("\r\n");
        // The exclusions fall 7 and 14 days after the start at the same time. They remove two
        // occurrences of a plain daily series, one of the fortnightly one and none of the monthly
        // one.
        s += QStringLiteral("EXDATE;TZID=") + zones[i % 3] + u':' + stamp(day.addDays(7), h, m) + u',' +
             stamp(day.addDays(14), h, m) + QStringLiteral("\r\n");
      }
      s += QStringLiteral("BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n");
      s += QStringLiteral("END:VEVENT\r\n");
      if (repeats && i % 9 == 0) {
        // A moved instance of the series.
        s += QStringLiteral("BEGIN:VEVENT\r\nUID:") + uid + QStringLiteral("\r\nRECURRENCE-ID;TZID=") + zones[i % 3] +
             u':' + stamp(day.addDays(1), h, m) + QStringLiteral("\r\nDTSTART;TZID=") + zones[i % 3] + u':' +
             stamp(day.addDays(1), h + 2 > 22 ? h : h + 2, m) + QStringLiteral("\r\nDURATION:PT1H\r\nSUMMARY:Moved\r\nEND:VEVENT\r\n");
      }
    }
    s += QStringLiteral("END:VCALENDAR\r\n");
    return s;
  }();
  return text;
}

void BM_ParseFeed(benchmark::State& state) {
  const QString& text = feed();
  qsizetype events = 0;
  for (auto _ : state) {
    const IcsParseResult r = parseIcs(text, QStringLiteral("work"));
    events = r.events.size();
    benchmark::DoNotOptimize(r.events.data());
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["MB"] = static_cast<double>(text.toUtf8().size()) / 1e6;
}
BENCHMARK(BM_ParseFeed)->Unit(benchmark::kMillisecond);

void BM_ExpandFeed(benchmark::State& state) {
  // Static, so the 8-day and 42-day runs use one parsed list and parsing stays out of the timing.
  static const QList<CalendarEvent> events = parseIcs(feed(), QStringLiteral("work")).events;
  // Mid-way through the feed's span, as a re-plan of alerts or an agenda would ask.
  const Time from = Time::fromLocal(2025, 10, 20, 0);
  // Even the 8-day window contains 26 October 2025, when European clocks go back, so expansion has
  // to cope with a change of offset.
  const Time to = from + days(state.range(0));
  qsizetype n = 0;
  for (auto _ : state) {
    const auto occ = expandEvents(events, from, to);
    n = occ.size();
    benchmark::DoNotOptimize(occ.data());
  }
  state.counters["occurrences"] = static_cast<double>(n);
}
BENCHMARK(BM_ExpandFeed)->Arg(8)->Arg(42)->Unit(benchmark::kMillisecond);

// Hostile feeds: a line with many parameters, and series whose every
// occurrence spans centuries.
void BM_ManyParameters(benchmark::State& state) {
  // Builds X-MANY;K0=v;K1=v and so on up to :value, each name different. A million parameters make
  // a line of about 9.9 MB.
  QString line = QStringLiteral("X-MANY");
  for (std::int64_t i = 0; i < state.range(0); ++i) line += QStringLiteral(";K") + QString::number(i) + QStringLiteral("=v");
  line += QStringLiteral(":value");
  for (auto _ : state) {
    const auto p = ics::parseLine(line);
    benchmark::DoNotOptimize(p->params.data());
  }
  state.counters["MB"] = static_cast<double>(line.size()) / 1e6;
}
BENCHMARK(BM_ManyParameters)->Arg(40'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Five hourly events from 1900 to 9999 (a 617-byte feed), over the nine days
// a re-plan expands.
void BM_CenturiesLongSeries(benchmark::State& state) {
  QString feed = QStringLiteral("BEGIN:VCALENDAR\r\n");
  for (int i = 0; i < 5; ++i)
    feed += QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTART:19000101T000000Z\r\nDTEND:99991231T000000Z\r\n"
                           "RRULE:FREQ=HOURLY\r\nEND:VEVENT\r\n")
                .arg(i);
  feed += QStringLiteral("END:VCALENDAR\r\n");
  const QList<CalendarEvent> events = parseIcs(feed, QStringLiteral("s")).events;
  // By this date each series has had more than 1.1 million hourly starts, and each of those
  // occurrences is still running, so the cost depends on how the expander limits them.
  const Time from = Time::fromLocal(2026, 5, 1);
  qsizetype n = 0;
  for (auto _ : state) {
    const auto occ = expandEvents(events, from, from + days(9));
    n = occ.size();
    benchmark::DoNotOptimize(occ.data());
  }
  state.counters["occurrences"] = static_cast<double>(n);
}
BENCHMARK(BM_CenturiesLongSeries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A zone given by the caller wins; otherwise Berlin is used, so that results don't depend on the
  // machine's own zone.
  if (!std::getenv("TZ")) setenv("TZ", "Europe/Berlin", 1);
  // Makes the C library take up the new TZ value before any local time is worked out.
  tzset();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
