/*
 * Sends an add kind to its own start: a note saved at once, a draft handed to an editor, or the
 * routine templates. startAdd reads the clock once and passes that time to the helpers, which
 * build a draft from it and save nothing themselves.
 */
#include "ui/add_menu/start_add.h"

#include "core/records/calendar_event.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "ui/openers/openers.h"

#include <QDateTime>

namespace mp {

namespace {
Time localAt(QDate day, int hour) { return Time::fromLocal(day.year(), day.month(), day.day(), hour, 0); }
}  // namespace

// Null for a kind without a reminder kind. Warranty, bill and renewal fall due today at 9:00 local
// time, whatever the hour in `now`; a follow-up falls due tomorrow at 9:00; task and project get
// no due time here.
ReminderPtr newReminderFor(AddKind kind, Time now) {
  const auto item = AddKindX::itemKind(kind);
  if (!item) return nullptr;
  auto reminder = std::make_shared<Reminder>();
  reminder->kind = *item;
  reminder->listId = ItemKindX::defaultList(*item);
  const QDate today = now.local().date();
  switch (*item) {
    case ItemKind::warranty:
    case ItemKind::bill:
    case ItemKind::renewal:
      reminder->due = localAt(today, 9);
      break;
    case ItemKind::followup:
      reminder->due = localAt(today.addDays(1), 9);
      break;
    default:
      break;
  }
  return reminder;
}

// 14:20 gives 15:00 to 16:00, and so does 14:00 sharp, as the minutes are not looked at.
CalendarEventPtr newEventAt(Time now) {
  const QDateTime local = now.local();
  // The next full hour; at 23:xx that is midnight of the next day.
  const int next = local.time().hour() + 1;
  auto event = std::make_shared<CalendarEvent>();
  event->sourceId = QStringLiteral("local");
  event->start = next < 24 ? localAt(local.date(), next) : localAt(local.date().addDays(1), 0);
  event->end = event->start + seconds(3600);
  return event;
}

void startAdd(QWidget* over, AppState& state, Openers& openers, AddKind kind,
              const std::function<void(const QString&)>& onNote) {
  const Time at = now();
  switch (kind) {
    case AddKind::note: {
      auto note = std::make_shared<Note>();
      state.upsertNote(note);
      if (onNote) onNote(note->id);
      return;
    }
    case AddKind::event:
      openers.openEventEditor(over, newEventAt(at), true);
      return;
    case AddKind::medication:
      openers.openMedicationEditor(over, std::nullopt);
      return;
    case AddKind::routine:
      openers.showRoutineTemplates(over);
      return;
    case AddKind::shopping:
      return;
    // The kinds that end up here all have a reminder kind, so the draft is not null.
    default:
      openers.openReminderEditor(over, newReminderFor(kind, at), true);
      return;
  }
}

}  // namespace mp
