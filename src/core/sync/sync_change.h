#pragma once

#include "core/json/json.h"

#include <QString>

#include <optional>

namespace mp {

// One change received from the account server: the record's JSON, or none for a deletion.
struct SyncChange {
  QString collection;
  QString id;
  std::optional<Json> data;
};

// A received change that could not be applied, and why; its collection kept
// what it had for that id, so the sync service must not count it as in step.
struct SyncFailure {
  QString collection;
  QString id;
  QString error;
};

}  // namespace mp
