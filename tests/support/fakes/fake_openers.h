/*
 * Logs each request to open an editor or page as one line of text, so a test can check what was
 * asked for and in which order. No window is shown, and the parent widget is ignored throughout.
 */
#pragma once

#include "core/records/calendar_event.h"
#include "core/records/reminder.h"
#include "ui/openers/openers.h"

#include <QStringList>

namespace mp::test {

// Records what was opened, one line each ("reminder new", "reminder <id>",
// "event new", "medication new", "routineTemplates", …), and keeps the last
// reminder and event handed over.
class FakeOpeners final : public Openers {
 public:
  QStringList calls;
  ReminderPtr reminder;
  CalendarEventPtr event;

  void openReminderEditor(QWidget*, ReminderPtr r, bool isNew) override {
    reminder = r;
    // The addition binds tighter than the conditional, so the id is read and appended only for an
    // existing reminder: id r1 gives "reminder r1", a new one just "reminder new".
    calls.append(isNew ? QStringLiteral("reminder new") : QStringLiteral("reminder ") + r->id);
  }
  void openEventEditor(QWidget*, CalendarEventPtr e, bool isNew) override {
    event = e;
    calls.append(isNew ? QStringLiteral("event new") : QStringLiteral("event ") + e->id);
  }
  void openMedicationEditor(QWidget*, std::optional<QString> group) override {
    // A missing group means a new medication; a given one is named in the line, so group g1 gives
    // "medication g1".
    calls.append(group ? QStringLiteral("medication ") + *group : QStringLiteral("medication new"));
  }
  void showRoutineTemplates(QWidget*) override { calls.append(QStringLiteral("routineTemplates")); }
  void showRoutinesWeek(QWidget*) override { calls.append(QStringLiteral("routinesWeek")); }
  void showMedicationsPage(QWidget*) override { calls.append(QStringLiteral("medicationsPage")); }
  void showGoogleCalendars(QWidget*) override { calls.append(QStringLiteral("googleCalendars")); }
  void showPowerTimerDialog(QWidget*) override { calls.append(QStringLiteral("powerTimer")); }
  void showEmailAccountDialog(QWidget*) override { calls.append(QStringLiteral("emailAccount")); }
};

}  // namespace mp::test
