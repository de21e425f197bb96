/*
 * Holds one fixed row of storage facts per collection and finds rows by enum flag or by sync name.
 * Callers get views and references into a single static table, built on first use, so these stay
 * valid while the program runs normally.
 */
#include "core/collections/collection.h"

#include <array>
#include <bit>

namespace mp {

namespace {

constexpr Duration kSaveDelay = milliseconds(600);
// Logging comes in bursts; one write per burst.
constexpr Duration kHistorySaveDelay = seconds(2);

const std::array<CollectionInfo, 10>& table() {
  static const std::array<CollectionInfo, 10> rows{{
      {Collection::settings, QStringLiteral("settings"), QStringLiteral("settings"), kSaveDelay},
      {Collection::profiles, QStringLiteral("profiles"), QStringLiteral("profiles"), kSaveDelay},
      {Collection::lists, QStringLiteral("lists"), QStringLiteral("lists"), kSaveDelay},
      {Collection::reminders, QStringLiteral("reminders"), QStringLiteral("reminders"), kSaveDelay},
      {Collection::notes, QStringLiteral("notes"), QStringLiteral("notes"), kSaveDelay},
      {Collection::sources, QStringLiteral("sources"), QStringLiteral("sources"), kSaveDelay},
      {Collection::events, QStringLiteral("events"), QStringLiteral("events"), kSaveDelay},
      {Collection::history, QStringLiteral("history"), QStringLiteral("history"), kHistorySaveDelay},
      {Collection::alertState, QStringLiteral("alertstate"), QString(), kSaveDelay},
      {Collection::shopping, QStringLiteral("shopping"), QStringLiteral("shopping"), kSaveDelay},
  }};
  return rows;
}

}  // namespace

std::span<const CollectionInfo> collectionTable() { return table(); }

// Expects exactly one flag, whose bit position is the row index: events is 1 << 6, so row 6. A new
// collection needs its flag and its row at the same position, or lookups return another
// collection's row.
const CollectionInfo& collectionInfo(Collection collection) {
  // The enum's bits are the table's rows in order.
  return table()[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(collection)))];
}

std::optional<Collection> collectionBySyncName(const QString& name) {
  // alertState has an empty sync name; the first test keeps an empty `name` from matching it.
  for (const CollectionInfo& row : table())
    if (!row.syncName.isEmpty() && row.syncName == name) return row.collection;
  return std::nullopt;
}

}  // namespace mp
