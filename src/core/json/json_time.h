#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <optional>

namespace mp {

// A time as stored: integer milliseconds since the epoch (floor of the microseconds).
inline Json timeToJson(Time t) { return Json(t.ms()); }

// Strict: an integer within ±8.64e15 ms; a real with a fraction, a non-number
// or an out-of-range value is a format error. An integral real (1.0) is accepted.
Time timeFromJson(const Json& value);
// Lenient: a number (a real truncated toward zero) in range, else nullopt.
std::optional<Time> timeFromJsonLenient(const Json& value);

}  // namespace mp
