#include "ui/openers/editor_openers.h"

#include "core/async/spawn.h"
#include "core/records/reminder.h"
#include "ui/pages/inbox/email_account_dialog.h"
#include "ui/pages/medications/med_editor_view.h"
#include "ui/pages/medications/medications_page_view.h"
#include "ui/pages/reminders/reminder_editor_view.h"

namespace mp {

void EditorOpeners::openReminderEditor(QWidget* over, ReminderPtr reminder, bool isNew) {
  if (reminder->kind == ItemKind::medication) {
    std::optional<QString> group;
    if (!isNew) group = reminder->meta.value(u"med", reminder->id);
    openMedicationEditor(over, std::move(group));
    return;
  }
  ReminderEditor::open(_context, over, std::move(reminder), isNew);
}

void EditorOpeners::openMedicationEditor(QWidget* over, std::optional<QString> group) {
  MedEditor::open(_context, over, group);
}

void EditorOpeners::showMedicationsPage(QWidget* over) { MedicationsPage::open(_context, *this, over); }

void EditorOpeners::showEmailAccountDialog(QWidget* over) {
  spawn(mp::showEmailAccountDialog(_context, over), QStringLiteral("email account dialog"));
}

}  // namespace mp
