#pragma once

#include "core/records/record_ptrs.h"
#include "core/settings/settings.h"

#include <QList>

#include <memory>

namespace mp {

// The stored collections and the live settings, as loaded: what the state's
// services read and change together, on the UI thread.
struct StateData {
  // Changed in place by updateSettings, replaced by changeSetting, sync and restore.
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  QList<AlertProfilePtr> profiles;
  QList<ReminderListPtr> lists;
  // Deleted ones stay, flagged, until purged from the bin.
  QList<ReminderPtr> reminders;
  QList<NotePtr> notes;
  QList<CalendarSourcePtr> sources;
  QList<CalendarEventPtr> events;
  // Newest first.
  QList<HistoryEntryPtr> history;
};

}  // namespace mp
