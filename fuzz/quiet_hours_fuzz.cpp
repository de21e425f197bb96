// Any settings document reads quiet hours that answer for any moment without
// fault, alike before and after the settings are written and read back; equal
// bounds, or quiet hours turned off, are never quiet. The first eight bytes
// are the moment asked about.
#include "core/settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int64_t ms = 0;
  std::memcpy(&ms, data, sizeof ms);
  ms %= mp::Time::kMaxMs;
  const mp::Time at = mp::Time::fromMs(ms);
  const mp::Json doc = mp::parseJson(std::string(reinterpret_cast<const char*>(data) + 8, size - 8));
  const mp::Settings read = mp::Settings::fromJson(doc);
  const mp::Settings back = mp::Settings::fromJson(mp::parseJson(mp::dumpCompact(read.toJson())));
  const bool quiet = read.inQuietHours(at);
  if (back.inQuietHours(at) != quiet) std::abort();
  if (quiet && (!read.quietHoursEnabled || read.quietStart == read.quietEnd)) std::abort();
  return 0;
}
