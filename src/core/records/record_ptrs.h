#pragma once

#include "core/records/alert_profile.h"
#include "core/records/calendar_event.h"
#include "core/records/calendar_source.h"
#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/records/reminder_list.h"

#include <memory>

namespace mp {

// The state holds its records through shared handles, so an editor or an undo
// action that holds one keeps a valid object after a purge or a sync removed it.
using ReminderPtr = std::shared_ptr<Reminder>;
using ReminderListPtr = std::shared_ptr<ReminderList>;
using AlertProfilePtr = std::shared_ptr<AlertProfile>;
using NotePtr = std::shared_ptr<Note>;
using CalendarSourcePtr = std::shared_ptr<CalendarSource>;
using CalendarEventPtr = std::shared_ptr<CalendarEvent>;
// History entries never change once made.
using HistoryEntryPtr = std::shared_ptr<const HistoryEntry>;

}  // namespace mp
