#pragma once

#include "core/records/record_ptrs.h"
#include "core/time/time.h"
#include "ui/add_menu/add_kind.h"

#include <QString>

#include <functional>

class QWidget;

namespace mp {

class AppState;
class Openers;

// The new reminder a kind starts with, read against `now`: an empty title, the
// kind's reminder kind and default list, and its first due time. Only for
// kinds that create a reminder.
ReminderPtr newReminderFor(AddKind kind, Time now);
// A new local event starting at the next full hour, one hour long.
CalendarEventPtr newEventAt(Time now);

// Starts adding one thing of `kind` over `over`: opens its editor or sheet
// without waiting for it to close. A note is saved at once and its id handed
// to `onNote`. Shopping opens nothing: callers handle it themselves.
void startAdd(QWidget* over, AppState& state, Openers& openers, AddKind kind,
              const std::function<void(const QString&)>& onNote);

}  // namespace mp
