/*
 * Reads loosely typed JSON values as text or as a 64-bit integer; a number that does not fit gives
 * nullopt, not a clamped value.
 */
#include "core/json/json_values.h"

#include "core/json/json_read.h"

#include <cmath>
#include <limits>

namespace mp {

QString jsonTextForm(const Json& value) {
  return value.is_null() ? QString() : textFormOf(value);
}

std::optional<std::int64_t> jsonWholeNumber(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    // The cut comes first, so 2.9 gives 2 and -0.5 gives 0; NaN and infinities pass through it and
    // are refused below.
    const double d = std::trunc(value.get<double>());
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

}  // namespace mp
