#include "core/json/stored_list.h"

#include "core/logging/log_categories.h"

namespace mp {

void reportSkippedRecord(const char* what, const std::exception& failure) {
  qCWarning(lcStore, "store: skipped a stored %s: %s", what, failure.what());
}

}  // namespace mp
