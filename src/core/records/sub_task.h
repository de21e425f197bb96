#pragma once

#include "core/ids.h"
#include "core/json/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace mp {

// One step of a project or routine; the same three-key record is a line of a note's checklist.
struct SubTask {
  QString id = newId();
  QString text;
  bool done = false;

  static SubTask fromJson(const Json& json);
  // The same step read straight from its object's text, for the common shape
  // (see scanNestedPlainObject), one with an id; nullopt leaves it to fromJson.
  static std::optional<SubTask> fromPlainText(std::string_view text);
  // Lists the stored fields in order, for both the JSON tree and its compact text.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;

  bool operator==(const SubTask&) const = default;
};

}  // namespace mp
