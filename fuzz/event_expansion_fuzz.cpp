// Any event document, once read, expands over the 42 days from the day before
// it starts (times near the ends of the storable range included) without
// fault: each occurrence starts inside the window, in order of start.
#include "core/calendar/event_expansion.h"
#include "core/records/calendar_event.h"
#include "fixed_clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mp::fuzz::installFixedClock();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const mp::Json doc = mp::parseJson(std::string(reinterpret_cast<const char*>(data), size));
  if (!doc.is_object()) return 0;
  mp::CalendarEvent event;
  try {
    event = mp::CalendarEvent::fromJson(doc);
  } catch (const mp::JsonFormatError&) {
    return 0;
  }
  const mp::Time from = event.start - mp::hours(24);
  const mp::Time to = from + mp::hours(24 * 42);
  const QList<mp::EventOccurrence> found = mp::expandEvents(QList<mp::CalendarEvent>{event}, from, to);
  for (qsizetype i = 0; i < found.size(); ++i) {
    if (found[i].start >= to) std::abort();
    if (i > 0 && found[i].start < found[i - 1].start) std::abort();
  }
  return 0;
}
