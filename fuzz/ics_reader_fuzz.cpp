// Feeds arbitrary bytes to the iCalendar reader, then expands and exports
// what it read: none of it may crash, hang or touch memory it does not own.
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
  (void)mp::exportIcs(r.events, {});
  return 0;
}
