// The "Add from Google" dialog's snapshot for a heavy user: 5 linked Google
// accounts with 50 calendars each, against 200 calendar sources of which every
// other published calendar is one.
#include "core/records/calendar_source.h"
#include "ui/pages/calendar/google_calendars_snapshot.h"

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

// Builds the account lists and the calendar sources once, then times the dialog's snapshot over
// them. The two sides are tied by the feed address: a published calendar's feed and the matching
// source's url must be spelled the same, or the snapshot would have no matches to find.
struct GoogleHeavy {
  GoogleCalendarsHeld held{.signedIn = true};
  QList<CalendarSourcePtr> sources;

  GoogleHeavy() {
    GoogleCalendarList list;
    for (int a = 1; a <= 5; ++a) {
      list.accounts.append(GoogleAccount{.id = a, .email = QStringLiteral("person%1@gmail.com").arg(a), .canEdit = a % 2 == 0});
      for (int c = 0; c < 50; ++c) {
        const QString id = QStringLiteral("cal%1-%2@group.calendar.google.com").arg(a).arg(c);
        GoogleCalendar calendar{.account = a, .id = id, .name = QStringLiteral("Calendar %1").arg(c), .shared = c % 3 == 0};
        // Even-numbered calendars have a feed, 25 for each account and 125 in all; the odd ones
        // leave it unset.
        if (c % 2 == 0) calendar.feed = QStringLiteral("https://accounts.example.org/calendar/feed/") + id;
        list.calendars.append(calendar);
      }
    }
    held.list = list;
    for (int s = 0; s < 200; ++s) {
      // The first 125 sources hit each published calendar once: s = 7 gives account 2, calendar 2,
      // and s = 124 gives account 5, calendar 48. The other 75 match none.
      const QString url = s < 125 ? QStringLiteral("https://accounts.example.org/calendar/feed/cal%1-%2@group.calendar.google.com")
                                        .arg(s % 5 + 1)
                                        .arg((s / 5) * 2)
                                  : QStringLiteral("https://example.org/other%1.ics").arg(s);
      sources.append(std::make_shared<CalendarSource>(CalendarSource{.name = QStringLiteral("Source %1").arg(s), .url = url}));
    }
  }
};

void BM_GoogleCalendarsSnapshot(benchmark::State& st) {
  GoogleHeavy heavy;
  for (auto _ : st) benchmark::DoNotOptimize(googleCalendarsSnapshot(heavy.held, heavy.sources));
}
BENCHMARK(BM_GoogleCalendarsSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
