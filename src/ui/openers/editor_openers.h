#pragma once

#include "ui/kit/view_context.h"
#include "ui/openers/openers.h"

namespace mp {

// The editors that exist, opened over the window; every other opening goes to
// `rest` (the placeholders), so each editor can take its method from there on its own.
class EditorOpeners final : public Openers {
 public:
  EditorOpeners(const ViewContext& context, Openers& rest) : _context(context), _rest(rest) {}

  // A medication goes to the medication editor: its group (meta "med", else its
  // own id), or a new medication when it is new.
  void openReminderEditor(QWidget* over, ReminderPtr reminder, bool isNew) override;
  void openEventEditor(QWidget* over, CalendarEventPtr event, bool isNew) override;
  void openMedicationEditor(QWidget* over, std::optional<QString> group) override;
  void showRoutineTemplates(QWidget* over) override;
  void showRoutinesWeek(QWidget* over) override;
  void showMedicationsPage(QWidget* over) override;
  void showGoogleCalendars(QWidget* over) override;
  void showPowerTimerDialog(QWidget* over) override;
  void showEmailAccountDialog(QWidget* over) override;

 private:
  ViewContext _context;
  Openers& _rest;
};

}  // namespace mp
