/*
 * Turns each request to open an editor, page or dialog into a call on the view that implements it,
 * passing on the shared context and the widget to open over. Some views open through a direct
 * call; the others are tasks handed to spawn, so the method returns without waiting for them.
 */
#include "ui/openers/editor_openers.h"

#include "core/async/spawn.h"
#include "core/records/reminder.h"
#include "ui/pages/calendar/event_dialog_view.h"
#include "ui/pages/calendar/google_calendars_view.h"
#include "ui/pages/inbox/email_account_dialog.h"
#include "ui/pages/medications/med_editor_view.h"
#include "ui/pages/medications/medications_page_view.h"
#include "ui/pages/reminders/reminder_editor_view.h"
#include "ui/pages/routines/routine_templates_sheet.h"
#include "ui/pages/routines/routines_week_view.h"
#include "ui/power/power_timer_dialog.h"

namespace mp {

// The reminder must not be null, as its kind is read first to choose the editor.
void EditorOpeners::openReminderEditor(QWidget* over, ReminderPtr reminder, bool isNew) {
  if (reminder->kind == ItemKind::medication) {
    std::optional<QString> group;
    // With id "r7" and no "med" entry the group is "r7"; a new medication leaves it unset.
    if (!isNew) group = reminder->meta.value(u"med", reminder->id);
    openMedicationEditor(over, std::move(group));
    return;
  }
  ReminderEditor::open(_context, over, std::move(reminder), isNew);
}

void EditorOpeners::openEventEditor(QWidget* over, CalendarEventPtr event, bool isNew) {
  EventDialog::open(_context, over, std::move(event), isNew);
}

void EditorOpeners::openMedicationEditor(QWidget* over, std::optional<QString> group) {
  MedEditor::open(_context, over, group);
}

void EditorOpeners::showMedicationsPage(QWidget* over) { MedicationsPage::open(_context, *this, over); }

void EditorOpeners::showRoutineTemplates(QWidget* over) {
  // The mp:: prefix is needed: inside the class the bare name would find this method, not the free
  // function.
  spawn(mp::showRoutineTemplates(_context, *this, over), QStringLiteral("routine templates"));
}

void EditorOpeners::showRoutinesWeek(QWidget* over) { RoutinesWeekPage::open(_context, *this, over); }

void EditorOpeners::showPowerTimerDialog(QWidget* over) {
  spawn(mp::showPowerTimerDialog(_context, over), QStringLiteral("power timer dialog"));
}

void EditorOpeners::showGoogleCalendars(QWidget* over) {
  spawn(mp::showGoogleCalendars(_context, over), QStringLiteral("Google calendars dialog"));
}

void EditorOpeners::showEmailAccountDialog(QWidget* over) {
  spawn(mp::showEmailAccountDialog(_context, over), QStringLiteral("email account dialog"));
}

}  // namespace mp
