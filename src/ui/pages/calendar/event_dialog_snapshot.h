#pragma once

#include "core/records/calendar_event.h"
#include "core/records/record_ptrs.h"
#include "core/records/reminder.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;
struct Settings;

// The event dialog's working copy and target calendar. Nothing in it is
// shared with the stored event.
struct EventDraft {
  CalendarEvent copy;
  // The id of the calendar the event is saved into.
  QString cal;

  // A deep copy of `stored`; a new event starts in the remembered calendar when
  // that calendar still exists (enabled or not), else in the event's own.
  static EventDraft of(const CalendarEvent& stored, bool isNew, const std::optional<QString>& remembered,
                       const AppState& state);
};

// Whether the event opens read-only: its calendar is a linked address that is
// not a Google feed.
bool eventIsReadOnly(const CalendarEvent& event, const AppState& state);
// Whether `sourceId` names a calendar that exists and is a Google feed.
bool isGoogleTarget(const QString& sourceId, const AppState& state);

// "All day" on: 00:00 on the start's date to 00:00 on the next date; off: only the flag.
void setAllDay(CalendarEvent& event, bool on);
// A new start; the end moves with it so the event keeps its length (in
// calendar days for an all-day event, so its end stays at 00:00).
void moveStart(CalendarEvent& event, Time start);
// A new end; ignored (false) when it is not after the start.
bool moveEnd(CalendarEvent& event, Time end);
// Choosing a calendar for a new event; a Google one takes no repeat.
void chooseCalendar(EventDraft& draft, const QString& id, const AppState& state);
// The title as saved: trimmed, "Untitled event" when blank.
QString savedEventTitle(const QString& typed);
// "Make reminder": due at the event's start, the location as its notes.
Reminder reminderFromEvent(const CalendarEvent& event);

struct EventCalendarChoice {
  QString id;
  QString label;
  Argb color = 0;
  bool operator==(const EventCalendarChoice&) const = default;
};

// What the dialog shows for a draft.
struct EventDialogSnapshot {
  bool readOnly = false;
  QString heading;  // "New event", "Edit event", or the title when read-only
  // The calendars a new event may go into; empty: no choice shown.
  QList<EventCalendarChoice> choices;
  // "<name> · Google Calendar" under the title, when saving into Google without a choice.
  QString googleRow;
  Argb calendarColor = 0;
  bool google = false;
  bool allDay = false;
  QString start;  // "Start: …"
  QString end;    // "End: …"
  bool repeatShown = false;
  QString alertsLine;
  bool showDelete = false;
  // Read-only view.
  QString calendarName;
  QString when;
  QString repeatText;
  QString location;  // "📍 …", empty when none
  QString description;
};

struct EventDialogReads {
  const AppState* state = nullptr;
  bool isNew = false;
  bool readOnly = false;
  bool busy = false;
};

EventDialogSnapshot eventDialogSnapshot(const EventDraft& draft, const EventDialogReads& reads);

}  // namespace mp
