// Any habits document, once read and pruned, is written and read back to the
// same text; reading fails only with a format error.
#include "core/habits/habit_data.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const mp::Json doc = mp::parseJson(std::string(reinterpret_cast<const char*>(data), size));
  std::string once;
  try {
    mp::HabitData read = mp::HabitData::fromJson(doc);
    read.prune(mp::Time::fromMs(1'797'415'200'000));
    once = mp::dumpCompact(read.toJson());
  } catch (const mp::JsonFormatError&) {
    return 0;
  }
  const mp::HabitData back = mp::HabitData::fromJson(mp::parseJson(once));
  if (mp::dumpCompact(back.toJson()) != once) std::abort();
  return 0;
}
