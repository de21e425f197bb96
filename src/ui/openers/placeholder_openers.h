#pragma once

#include "ui/kit/view_context.h"
#include "ui/openers/openers.h"

namespace mp {

// Stands in for the editors and dialogs that come in a later version: each
// opens a small dialog with its title and a line saying so.
class PlaceholderOpeners final : public Openers {
 public:
  explicit PlaceholderOpeners(const ViewContext& context) : _context(context) {}

  void openReminderEditor(QWidget* over, ReminderPtr reminder, bool isNew) override;
  void openEventEditor(QWidget* over, CalendarEventPtr event, bool isNew) override;
  void openMedicationEditor(QWidget* over, std::optional<QString> group) override;
  void showRoutineTemplates(QWidget* over) override;
  void showRoutinesWeek(QWidget* over) override;
  void showMedicationsPage(QWidget* over) override;
  void showGoogleCalendars(QWidget* over) override;
  void showPowerTimerDialog(QWidget* over) override;
  void showEmailAccountDialog(QWidget* over) override;

  // "<title> comes in a later version."
  static QString laterLine(const QString& title);

 private:
  void open(QWidget* over, const QString& name, const QString& title);

  ViewContext _context;
};

}  // namespace mp
