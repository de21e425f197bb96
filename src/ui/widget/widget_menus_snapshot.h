#pragma once

#include "core/alerts/active_alert.h"
#include "core/records/event_occurrence.h"
#include "core/records/record_ptrs.h"
#include "core/time/time.h"
#include "ui/kit/presenter.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;

// The right-click menu of the widget's alert card.
struct AlertMenu {
  // The reminder the alert is about: a reminder alert's, when it is still out
  // of the bin; null otherwise.
  ReminderPtr reminder;
  QList<MenuEntry> entries;
};

AlertMenu alertMenu(const AppState& state, const ActiveAlert& alert);

// How long a snooze choice of the alert menu waits ("z10", "z60", "tmr");
// none for the other choices.
std::optional<Duration> alertMenuSnooze(const QString& choice);

// The right-click menu of an event of a linked calendar, which the widget
// cannot edit: "Done for today" or "Not done", "Open calendar", and a line
// saying where to change it.
QList<MenuEntry> linkedEventMenu(const AppState& state, const EventOccurrence& occurrence);

// The undo bar's icon, chosen from its message.
QString undoBarIcon(const QString& message);

// "Done: Call Ann", "Deleted: Call Ann".
QString doneMessage(const QString& title);
QString deletedMessage(const QString& title);
// A note without a title is "note".
QString deletedNoteMessage(const QString& title);

}  // namespace mp
