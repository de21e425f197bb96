#pragma once

#include "core/records/record_ptrs.h"

#include <QString>

#include <optional>

class QWidget;

namespace mp {

// The editors, dialogs and pages the main window and the add flow open over a
// window. Each returns once it has opened what it opens; none waits for it to close.
class Openers {
 public:
  virtual ~Openers() = default;
  virtual void openReminderEditor(QWidget* over, ReminderPtr reminder, bool isNew) = 0;
  virtual void openEventEditor(QWidget* over, CalendarEventPtr event, bool isNew) = 0;
  // `group` is the medicine group to edit; none for a new medication.
  virtual void openMedicationEditor(QWidget* over, std::optional<QString> group) = 0;
  virtual void showRoutineTemplates(QWidget* over) = 0;
  virtual void showRoutinesWeek(QWidget* over) = 0;
  virtual void showMedicationsPage(QWidget* over) = 0;
  virtual void showGoogleCalendars(QWidget* over) = 0;
  virtual void showPowerTimerDialog(QWidget* over) = 0;
  // "Add email account": tests and stores one new IMAP account.
  virtual void showEmailAccountDialog(QWidget* over) = 0;
};

}  // namespace mp
