// Any alert profile document, once read, is written and read back to the same
// text; reading fails only with a format error.
#include "core/records/alert_profile.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return mp::fuzz::checkRecordReader<mp::AlertProfile>(data, size);
}
