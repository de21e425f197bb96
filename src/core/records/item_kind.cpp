/*
 * Supplies the starting list and alert times for each kind of reminder through plain switches,
 * which have no default branch so that a compiler can warn when a new kind is not handled.
 */
#include "core/records/item_kind.h"

namespace mp {

QString ItemKindX::defaultList(ItemKind kind) {
  switch (kind) {
    case ItemKind::task: return QStringLiteral("inbox");
    case ItemKind::project: return QStringLiteral("projects");
    case ItemKind::routine: return QStringLiteral("routines");
    case ItemKind::medication: return QStringLiteral("medications");
    case ItemKind::warranty: return QStringLiteral("warranties");
    case ItemKind::followup: return QStringLiteral("followups");
    case ItemKind::bill:
    case ItemKind::renewal: return QStringLiteral("bills");
  }
  // Reached only for a value that is none of the enumerators.
  return QStringLiteral("inbox");
}

QList<int> ItemKindX::defaultOffsets(ItemKind kind) {
  switch (kind) {
    case ItemKind::project: return {1440, 0};
    // 30 days, 7 days and 1 day before (43200 / 1440 = 30), with no alert at the due moment
    // itself.
    case ItemKind::warranty: return {43200, 10080, 1440};
    case ItemKind::bill: return {4320, 1440, 0};
    case ItemKind::renewal: return {20160, 4320, 0};
    case ItemKind::task:
    case ItemKind::routine:
    case ItemKind::medication:
    case ItemKind::followup: return {0};
  }
  return {0};
}

bool ItemKindX::hasOwnSection(ItemKind kind) {
  return kind == ItemKind::project || kind == ItemKind::routine || kind == ItemKind::medication;
}

}  // namespace mp
