/*
 * Keeps one table row for each AddKind with its menu texts, its divider and the reminder kind it
 * leads to, and answers the lookups from that row. Rows are found by the enum's number, so table
 * and enum must stay in the same order. Names go another way, through EnumNames.
 */
#include "ui/add_menu/add_kind.h"

namespace mp {

namespace {
struct Row {
  const char* label;
  const char* icon;
  std::optional<ItemKind> item;
  bool divider;
};

// `kind` must be a declared value, since it indexes the table directly: AddKind::event is 6 and
// reads the seventh row, "Calendar event".
const Row& row(AddKind kind) {
  static const Row rows[kAddKindCount] = {
      {"To-do / reminder", "task_alt", ItemKind::task, false},
      {"Shopping item", "shopping_cart", std::nullopt, false},
      {"Project (with steps)", "rocket_launch", ItemKind::project, false},
      {"Routine (morning, gym…)", "event_repeat", std::nullopt, false},
      {"Medication", "medication", std::nullopt, false},
      {"Note", "sticky_note_2", std::nullopt, false},
      {"Calendar event", "event", std::nullopt, true},
      {"Warranty", "verified_user", ItemKind::warranty, true},
      {"Follow-up", "reply", ItemKind::followup, false},
      {"Bill", "receipt_long", ItemKind::bill, false},
      {"Renewal", "autorenew", ItemKind::renewal, false},
  };
  return rows[static_cast<int>(kind)];
}
}  // namespace

QString AddKindX::label(AddKind kind) { return QString::fromUtf8(row(kind).label); }
QString AddKindX::icon(AddKind kind) { return QString::fromLatin1(row(kind).icon); }
std::optional<ItemKind> AddKindX::itemKind(AddKind kind) { return row(kind).item; }
bool AddKindX::dividerAbove(AddKind kind) { return row(kind).divider; }

std::optional<AddKind> AddKindX::fromName(const QString& name) {
  // Kept in a local because the string_view below only borrows its bytes.
  const QByteArray latin = name.toUtf8();
  return enumFromName<AddKind>(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

QString AddKindX::name(AddKind kind) {
  const std::string_view n = enumName(kind);
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

}  // namespace mp
