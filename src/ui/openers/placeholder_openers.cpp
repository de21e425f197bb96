/*
 * Answers each opening request with the same small dialog, differing only in object name and
 * title. The public methods ignore the record, group or flag they receive and pass fixed texts to
 * open(), which builds the dialog, adds one line and a Close button, and hands it to the presenter
 * in a spawned task.
 */
#include "ui/openers/placeholder_openers.h"

#include "core/async/spawn.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/titled_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

// The title starts the sentence, so "The event editor" gives "The event editor comes in a later
// version."
QString PlaceholderOpeners::laterLine(const QString& title) {
  return title + QStringLiteral(" comes in a later version.");
}

void PlaceholderOpeners::open(QWidget* over, const QString& name, const QString& title) {
  QVBoxLayout* column = nullptr;
  // Sets column as well as returning the dialog, so it must run before anything is added to the
  // column.
  QDialog* dialog = makeTitledDialog(*_context.theme, name, title, 360, over, &column);
  QLabel* line = makeMutedLabel(*_context.theme, 14, dialog);
  line->setObjectName(QStringLiteral("placeholder.line"));
  line->setText(laterLine(title));
  column->addWidget(line);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // Close has the reject role in Qt, so the box emits rejected for it; without this connection the
  // button would not close the dialog.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  // Captures nothing on purpose: a coroutine lambda's captures live in the lambda object, which
  // ends with this method, while its parameters are copied into the coroutine frame.
  auto shown = [](Presenter* presenter, QDialog* d) -> QCoro::Task<> { co_await presenter->dialog(d); };
  spawn(shown(_context.presenter, dialog), QStringLiteral("Placeholder dialog"));
}

void PlaceholderOpeners::openReminderEditor(QWidget* over, ReminderPtr, bool) {
  open(over, QStringLiteral("reminderEditor"), QStringLiteral("The reminder editor"));
}
void PlaceholderOpeners::openEventEditor(QWidget* over, CalendarEventPtr, bool) {
  open(over, QStringLiteral("eventEditor"), QStringLiteral("The event editor"));
}
void PlaceholderOpeners::openMedicationEditor(QWidget* over, std::optional<QString>) {
  open(over, QStringLiteral("medicationEditor"), QStringLiteral("The medication editor"));
}
void PlaceholderOpeners::showRoutineTemplates(QWidget* over) {
  open(over, QStringLiteral("routineTemplates"), QStringLiteral("Add a routine"));
}
void PlaceholderOpeners::showRoutinesWeek(QWidget* over) {
  open(over, QStringLiteral("routinesWeek"), QStringLiteral("Routines"));
}
void PlaceholderOpeners::showMedicationsPage(QWidget* over) {
  open(over, QStringLiteral("medicationsPage"), QStringLiteral("Medications"));
}
void PlaceholderOpeners::showGoogleCalendars(QWidget* over) {
  open(over, QStringLiteral("googleCalendars"), QStringLiteral("Google calendars"));
}
void PlaceholderOpeners::showPowerTimerDialog(QWidget* over) {
  open(over, QStringLiteral("powerTimer"), QStringLiteral("Power timer"));
}

void PlaceholderOpeners::showEmailAccountDialog(QWidget* over) {
  open(over, QStringLiteral("emailAccount"), QStringLiteral("Add email account"));
}

}  // namespace mp
