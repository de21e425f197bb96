#pragma once

#include <QString>

// The names under which records travel between devices.
namespace mp::SyncCollections {

inline const QString reminders = QStringLiteral("reminders");
inline const QString notes = QStringLiteral("notes");
inline const QString events = QStringLiteral("events");
inline const QString lists = QStringLiteral("lists");
inline const QString profiles = QStringLiteral("profiles");
inline const QString sources = QStringLiteral("sources");
inline const QString settings = QStringLiteral("settings");
inline const QString shopping = QStringLiteral("shopping");
inline const QString history = QStringLiteral("history");

// The one record of "settings".
inline const QString settingsRecord = QStringLiteral("main");

}  // namespace mp::SyncCollections
