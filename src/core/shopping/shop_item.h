#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>

#include <memory>
#include <optional>

namespace mp {

// One entry of the shopping list.
struct ShopItem {
  QString id = newId();
  QString name;               // as entered, first letter capitalised by the parser
  QString qty;                // amount with an optional unit; "" when none
  QString cat;                // aisle category id
  QString note;
  bool done = false;          // ticked (got)
  std::optional<Time> doneAt;
  Time addedAt;               // when added, or re-added after being ticked
  Time updatedAt;             // last change; the item's sync time stamp

  Json toJson() const;
  // Throws JsonFormatError for a record that does not fit: "id" or "cat" present
  // but not text, a time stamp present but not a number in range.
  static ShopItem fromJson(const Json& json);
};

using ShopItemPtr = std::shared_ptr<ShopItem>;

}  // namespace mp
