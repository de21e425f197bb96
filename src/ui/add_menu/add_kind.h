#pragma once

#include "core/enum_names.h"
#include "core/records/item_kind.h"

#include <QString>

#include <optional>

namespace mp {

// What the add menu creates, in menu order. The names are also the kinds of
// the main-window request "new:<kind>".
enum class AddKind { todo, shopping, project, routine, medication, note, event, warranty, followup, bill, renewal };

template <>
struct EnumNames<AddKind> {
  static constexpr std::string_view type = "AddKind";
  static constexpr std::array<std::string_view, 11> names{"todo",  "shopping", "project",  "routine",
                                                          "medication", "note", "event", "warranty",
                                                          "followup", "bill", "renewal"};
};

struct AddKindX {
  static QString label(AddKind kind);
  // A Material icon name.
  static QString icon(AddKind kind);
  // The kind of reminder it creates, none when it creates no reminder.
  static std::optional<ItemKind> itemKind(AddKind kind);
  // A thin divider stands above it in the menu.
  static bool dividerAbove(AddKind kind);
  // The kind with this exact name (case-sensitive), none for any other text.
  static std::optional<AddKind> fromName(const QString& name);
  static QString name(AddKind kind);
};

inline constexpr int kAddKindCount = 11;

}  // namespace mp
