// Any typed line reads as a reminder that is written, read back and written
// again to the same text.
#include "core/quickadd/quick_parse.h"
#include "fixed_clock.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mp::fuzz::installFixedClock();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::string once = mp::fuzz::compactTextOf(mp::quickParse(line));
  // What it wrote, it reads: a format error here is a finding too.
  const mp::Reminder back = mp::Reminder::fromJson(mp::parseJson(once));
  if (mp::fuzz::compactTextOf(back) != once) std::abort();
  return 0;
}
