/*
 * Decides the contents of the widget's alert and linked event menus, and the texts and icons of
 * its undo bar. The functions only read the state and return values. An entry's key is what ties a
 * menu to its handling: alertMenuSnooze turns three of the keys made by alertMenu into waiting
 * times, so the two must change together.
 */
#include "ui/widget/widget_menus_snapshot.h"

#include "core/state/app_state.h"

namespace mp {

// Entries depend on the alert's kind and on whether its reminder was found. A lone briefing alert
// gets just "z10", "z60" and "dismiss".
AlertMenu alertMenu(const AppState& state, const ActiveAlert& alert) {
  AlertMenu menu;
  if (alert.alert.kind == AlertKind::reminder) {
    for (const ReminderPtr& r : state.reminders()) {
      if (!r->deleted && r->id == alert.alert.refId) {
        menu.reminder = r;
        break;
      }
    }
  }
  // A reminder that is missing or deleted leaves this false, which drops the entries to edit it
  // and to move it to tomorrow.
  const bool found = menu.reminder != nullptr;
  auto add = [&menu](const char* key, const QString& label, const char* icon) {
    menu.entries.append({.key = QString::fromLatin1(key), .label = label, .icon = QString::fromLatin1(icon)});
  };
  if (found) add("edit", QStringLiteral("Change it here"), "edit");
  add("z10", QStringLiteral("Snooze 10 minutes"), "snooze");
  add("z60", QStringLiteral("Snooze 1 hour"), "snooze");
  if (found) add("tmr", QStringLiteral("Move to tomorrow"), "next_plan");
  if (alert.alert.kind != AlertKind::briefing) add("done", QStringLiteral("Done"), "check");
  add("dismiss", QStringLiteral("Dismiss"), "close");
  const qsizetype active = state.active().size();
  // Offered from two active alerts up; with three the label reads "Dismiss all 3".
  if (active > 1) add("all", QStringLiteral("Dismiss all %1").arg(active), "clear_all");
  return menu;
}

std::optional<Duration> alertMenuSnooze(const QString& choice) {
  if (choice == QLatin1String("z10")) return minutes(10);
  if (choice == QLatin1String("z60")) return hours(1);
  // "tmr" counts 24 hours from the snooze, not to a fixed time of the next day.
  if (choice == QLatin1String("tmr")) return hours(24);
  return std::nullopt;
}

QList<MenuEntry> linkedEventMenu(const AppState& state, const EventOccurrence& occurrence) {
  const CalendarSourcePtr source = state.sourceById(occurrence.event.sourceId);
  // The fallback name keeps the sentence below complete when the source can't be found.
  const QString from = source ? source->name : QStringLiteral("a linked calendar");
  return {
      {.key = QStringLiteral("done"),
       .label = state.isOccurrenceDone(occurrence) ? QStringLiteral("Not done") : QStringLiteral("Done for today"),
       .icon = QStringLiteral("check")},
      {.key = QStringLiteral("open"), .label = QStringLiteral("Open calendar"), .icon = QStringLiteral("calendar_month")},
      {.key = QStringLiteral("from"),
       .label = QStringLiteral("From %1: change it there").arg(from),
       .enabled = false,
       .separatorBefore = true},
  };
}

// The order matters: "Deleted: Move to tomorrow" fits both tests and gets the delete icon.
QString undoBarIcon(const QString& message) {
  if (message.startsWith(QLatin1String("Deleted"))) return QStringLiteral("delete");
  if (message.contains(QLatin1String("to tomorrow"))) return QStringLiteral("next_plan");
  return QStringLiteral("check_circle");
}

QString doneMessage(const QString& title) { return QStringLiteral("Done: ") + title; }
QString deletedMessage(const QString& title) { return QStringLiteral("Deleted: ") + title; }
QString deletedNoteMessage(const QString& title) {
  return deletedMessage(title.isEmpty() ? QStringLiteral("note") : title);
}

}  // namespace mp
