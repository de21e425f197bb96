/*
 * Turns a stored JSON number into a Time, once by throwing JsonFormatError on whatever does not
 * fit and once by returning nullopt. Both check the range before Time::fromMs gets the number.
 */
#include "core/json/json_time.h"

#include <cmath>

namespace mp {

Time timeFromJson(const Json& value) {
  std::int64_t ms = 0;
  if (value.is_number_integer()) {
    // is_number_integer is true for unsigned values too; one above the signed maximum would turn
    // negative when read as int64, so it is compared while still unsigned.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(Time::kMaxMs))
      throw JsonFormatError("time out of range");
    ms = value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) throw JsonFormatError("time is not a whole number of milliseconds");
    if (std::fabs(d) > static_cast<double>(Time::kMaxMs)) throw JsonFormatError("time out of range");
    ms = static_cast<std::int64_t>(d);
  } else {
    throw JsonFormatError("time is not a number");
  }
  if (!Time::msInRange(ms)) throw JsonFormatError("time out of range");
  return Time::fromMs(ms);
}

std::optional<Time> timeFromJsonLenient(const Json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(Time::kMaxMs))
      return std::nullopt;
    const std::int64_t ms = value.get<std::int64_t>();
    if (!Time::msInRange(ms)) return std::nullopt;
    return Time::fromMs(ms);
  }
  if (value.is_number_float()) {
    // The fraction is cut before the range check: 12.9 gives 12 and -12.9 gives -12.
    const double d = std::trunc(value.get<double>());
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(Time::kMaxMs)) return std::nullopt;
    return Time::fromMs(static_cast<std::int64_t>(d));
  }
  return std::nullopt;
}

}  // namespace mp
