#pragma once

#include "core/state/app_state.h"

#include <QList>
#include <QString>

// The one place where the shared list views read the state's collections; every
// change goes through AppState operations.
namespace mp::reads {

inline const Settings& settings(const AppState& state) { return state.settings(); }

inline qsizetype activeAlertCount(const AppState& state) { return state.active().size(); }

// The newest active alert, or null.
inline ActiveAlertPtr newestAlert(const AppState& state) {
  return state.active().isEmpty() ? nullptr : state.active().first();
}

// The stored reminder with this id, or null.
inline ReminderPtr reminderById(const AppState& state, const QString& id) {
  for (const ReminderPtr& r : state.reminders())
    if (r->id == id) return r;
  return nullptr;
}

}  // namespace mp::reads
