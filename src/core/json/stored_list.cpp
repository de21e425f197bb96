#include "core/json/stored_list.h"

#include <cstdio>

namespace mp {

void reportSkippedRecord(const char* what, const std::exception& failure) {
  std::fprintf(stderr, "store: skipped a stored %s: %s\n", what, failure.what());
}

}  // namespace mp
