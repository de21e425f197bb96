/*
 * Gives the store key of each document of the state. Store::_file turns a key into the name
 * "<key>.json", so changing a string here leaves data saved under the old one unread.
 */
#pragma once

#include <QString>

namespace mp::StateKeys {

// The state's documents in its store, one writer each.
inline const QString settings = QStringLiteral("settings");
inline const QString profiles = QStringLiteral("profiles");
inline const QString lists = QStringLiteral("lists");
inline const QString reminders = QStringLiteral("reminders");
inline const QString notes = QStringLiteral("notes");
inline const QString sources = QStringLiteral("sources");
inline const QString events = QStringLiteral("events");
inline const QString history = QStringLiteral("history");
inline const QString alertState = QStringLiteral("alertstate");

}  // namespace mp::StateKeys
