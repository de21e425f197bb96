// Any settings document, once read, is written and read back to the same text,
// and reading never throws.
#include "core/settings/settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const mp::Json doc = mp::parseJson(std::string(reinterpret_cast<const char*>(data), size));
  const std::string once = mp::dumpCompact(mp::Settings::fromJson(doc).toJson());
  const mp::Settings back = mp::Settings::fromJson(mp::parseJson(once));
  if (mp::dumpCompact(back.toJson()) != once) std::abort();
  if (back.aiConfigs.size() < 5) std::abort();
  return 0;
}
