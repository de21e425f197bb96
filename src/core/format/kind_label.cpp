/*
 * Gives the fixed English display name of an item kind.
 */
#include "core/format/kind_label.h"

namespace mp {

QString kindLabel(ItemKind kind) {
  // There is no default case, so compiler warnings can show a kind without a name; a value outside
  // the list gets a null QString.
  switch (kind) {
    case ItemKind::task: return QStringLiteral("Task");
    case ItemKind::project: return QStringLiteral("Project");
    case ItemKind::routine: return QStringLiteral("Routine");
    case ItemKind::medication: return QStringLiteral("Medication");
    case ItemKind::warranty: return QStringLiteral("Warranty");
    case ItemKind::followup: return QStringLiteral("Follow-up");
    case ItemKind::bill: return QStringLiteral("Bill");
    case ItemKind::renewal: return QStringLiteral("Renewal");
  }
  return {};
}

}  // namespace mp
