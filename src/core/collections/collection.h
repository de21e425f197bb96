#pragma once

#include "core/time/time.h"

#include <QFlags>
#include <QString>

#include <optional>
#include <span>

namespace mp {

// The stored collections: one document each in the state's store.
enum class Collection : unsigned {
  settings = 1u << 0,
  profiles = 1u << 1,
  lists = 1u << 2,
  reminders = 1u << 3,
  notes = 1u << 4,
  sources = 1u << 5,
  events = 1u << 6,
  history = 1u << 7,
  alertState = 1u << 8,
  shopping = 1u << 9,
};
Q_DECLARE_FLAGS(Collections, Collection)
Q_DECLARE_OPERATORS_FOR_FLAGS(Collections)

// One row of the table of collections.
struct CollectionInfo {
  Collection collection;
  // The document in the store.
  QString key;
  // The name under which its records travel between devices; empty when they do not.
  QString syncName;
  // How long a save waits for more changes before it writes.
  Duration saveDelay;
};

// Every collection, in the order of the enum.
std::span<const CollectionInfo> collectionTable();
const CollectionInfo& collectionInfo(Collection collection);
// The collection whose records travel under `name`, if any.
std::optional<Collection> collectionBySyncName(const QString& name);

inline const QString& documentKey(Collection collection) { return collectionInfo(collection).key; }
inline const QString& syncName(Collection collection) { return collectionInfo(collection).syncName; }

// The id of the one record of the "settings" sync collection.
inline const QString kSettingsSyncRecord = QStringLiteral("main");

}  // namespace mp
