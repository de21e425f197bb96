#include "ui/widget/inline_reminder_editor_snapshot.h"

#include "core/format/date_time_format.h"

#include <algorithm>

namespace mp {

ReminderEdits ReminderEdits::of(const Reminder& r) {
  return {.title = r.title, .due = r.due, .allDay = r.allDay, .priority = r.priority};
}

void ReminderEdits::setDay(std::optional<int> days, Time now) {
  if (!days) {
    due.reset();  // allDay no longer counts
    return;
  }
  if (due && !allDay) {
    due = inlineDayAt(*days, now, due->timeOfDay());
    return;
  }
  due = inlineDayAt(*days, now);
  allDay = true;
}

void ReminderEdits::setDate(const QDate& day) {
  if (due && !allDay) {
    due = Time::fromLocal(day, due->timeOfDay());
    return;
  }
  due = Time::fromLocal(day);
  allDay = true;
}

void ReminderEdits::setTime(const QTime& time, Time now) {
  due = Time::fromLocal(due ? due->date() : now.date(), QTime(time.hour(), time.minute()));
  allDay = false;
}

void ReminderEdits::setAllDay() {
  if (due) due = due->startOfDay();
  allDay = true;
}

void ReminderEdits::toggleImportant() { priority = important() ? Priority::none : Priority::high; }

bool reminderEditsChanged(const ReminderEdits& e, const Reminder& stored) {
  return e.title.trimmed() != stored.title || e.due != stored.due || e.allDay != stored.allDay ||
         e.priority != stored.priority;
}

std::optional<Reminder> savedReminder(const Reminder& stored, const ReminderEdits& e) {
  const QString title = e.title.trimmed();
  if (title.isEmpty() || !reminderEditsChanged(e, stored)) return std::nullopt;
  Reminder r = stored;
  const bool dueChanged = e.due != stored.due;
  r.title = title;
  r.due = e.due;
  r.allDay = e.due ? e.allDay : false;
  r.priority = e.priority;
  if (dueChanged) r.snoozedUntil.reset();
  return r;
}

std::optional<Reminder> withStep(const Reminder& stored, const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return std::nullopt;
  Reminder r = stored;
  r.subtasks.append(SubTask{.text = text});
  return r;
}

namespace {

QString inlineStepHint(const Reminder& r) {
  if (r.subtasks.isEmpty()) return QStringLiteral("Add a step");
  const auto done = std::count_if(r.subtasks.begin(), r.subtasks.end(), [](const SubTask& s) { return s.done; });
  return QStringLiteral("Add a step (%1 of %2 done)").arg(done).arg(r.subtasks.size());
}

}  // namespace

InlineReminderSnapshot inlineReminderSnapshot(const Reminder& stored, const ReminderEdits& e, Time now,
                                              const Settings& settings) {
  const bool project = stored.kind == ItemKind::project;
  const bool today = inlineSameDay(e.due, 0, now);
  const bool tomorrow = inlineSameDay(e.due, 1, now);
  const bool otherDay = e.due && !today && !tomorrow;
  const bool timed = e.due && !e.allDay;
  InlineReminderSnapshot s{
      .titleHint = project ? QStringLiteral("Project name") : QStringLiteral("What needs doing?"),
      .steps = project || !stored.subtasks.isEmpty(),
      .stepHint = inlineStepHint(stored),
      .doneLabel = project ? QStringLiteral("Complete") : QStringLiteral("Done"),
      .tomorrowButton = !project,
  };
  s.chips = {
      {.key = QStringLiteral("chipNoDate"), .label = QStringLiteral("No date"), .selected = !e.due},
      {.key = QStringLiteral("chipToday"), .label = QStringLiteral("Today"), .selected = today},
      {.key = QStringLiteral("chipTomorrow"), .label = QStringLiteral("Tomorrow"), .selected = tomorrow},
      {.key = QStringLiteral("chipDate"),
       .label = otherDay ? inlineChipDate(*e.due) : QStringLiteral("Pick a day…"),
       .icon = QStringLiteral("calendar_today"),
       .selected = otherDay},
      {.key = QStringLiteral("inlineTime"),
       .label = timed ? fmtTime(*e.due, settings) : QStringLiteral("Add a time"),
       .icon = QStringLiteral("schedule"),
       .selected = timed},
  };
  if (timed) s.chips.append({.key = QStringLiteral("chipAllDay"), .label = QStringLiteral("All day")});
  s.chips.append({.key = QStringLiteral("chipImportant"),
                  .label = QStringLiteral("Important"),
                  .icon = QStringLiteral("flag"),
                  .selected = e.important()});
  return s;
}

}  // namespace mp
