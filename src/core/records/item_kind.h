#pragma once

#include "core/enum_names.h"

#include <QList>
#include <QString>

namespace mp {

// What a reminder is; each kind has its own editor fields (see Reminder::meta).
enum class ItemKind { task, project, routine, medication, warranty, followup, bill, renewal };

template <>
struct EnumNames<ItemKind> {
  static constexpr std::string_view type = "ItemKind";
  static constexpr std::array<std::string_view, 8> names{"task",     "project",  "routine", "medication",
                                                         "warranty", "followup", "bill",    "renewal"};
};

// The defaults each kind brings to a new reminder.
struct ItemKindX {
  // The id of the list a new item of this kind goes to.
  static QString defaultList(ItemKind kind);
  // Alert offsets in minutes before due; a new list on every call.
  static QList<int> defaultOffsets(ItemKind kind);
  // Projects, routines and medications are listed in their own sections.
  static bool hasOwnSection(ItemKind kind);
};

}  // namespace mp
