// Feeds arbitrary bytes to the iCalendar reader, then expands what it read
// over a window near its first event and over a planning window in 2026, and
// exports it: none of it may crash, hang or touch memory it does not own.
#include "core/calendar/event_expansion.h"
#include "core/calendar/ics_export.h"
#include "core/calendar/ics_reader.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Zoned times depend on the local zone; use one with daylight saving.
  setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const mp::IcsParseResult r = mp::parseIcs(text, QStringLiteral("fuzz"));
  if (!r.events.isEmpty()) {
    const mp::Time from = r.events.front().start - mp::days(1);
    const auto occurrences = mp::expandEvents(r.events, from, from + mp::days(42));
    (void)occurrences;
  }
  // A planning window far from the events' own dates: what a long-lived or
  // ancient series costs there must follow the window, not its history.
  const mp::Time planned = mp::Time::fromMs(1'777'593'600'000);  // 2026-05-01
  const auto window = mp::expandEvents(r.events, planned, planned + mp::days(9));
  (void)window;
  (void)mp::exportIcs(r.events, {});
  return 0;
}
