#pragma once

#include "core/ids.h"
#include "core/json/json.h"

#include <QString>

namespace mp {

// One step of a project or routine; the same three-key record is a line of a note's checklist.
struct SubTask {
  QString id = newId();
  QString text;
  bool done = false;

  static SubTask fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const SubTask&) const = default;
};

}  // namespace mp
