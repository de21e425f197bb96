// Any planned alert document, once read, is written and read back to the same
// text; reading fails only with a format error.
#include "core/alerts/planned_alert.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return mp::fuzz::checkRecordReader<mp::PlannedAlert>(data, size);
}
