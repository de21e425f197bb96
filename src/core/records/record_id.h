#pragma once

#include "core/ids.h"
#include "core/json/json_read.h"

namespace mp {

// The "id" of a stored record; a record stored without one gets a new id.
inline QString readRecordId(const Json& json) {
  const Json* id = findField(json, "id");
  return id ? textValue(*id, "id") : newId();
}

}  // namespace mp
