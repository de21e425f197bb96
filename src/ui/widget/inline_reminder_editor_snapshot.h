#pragma once

#include "core/records/priority.h"
#include "core/records/reminder.h"
#include "core/time/time.h"
#include "ui/widget/inline_edit_frame_snapshot.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace mp {

struct Settings;

// What the widget's in-place reminder editor holds until it saves.
struct ReminderEdits {
  // As typed.
  QString title;
  // None: no date.
  std::optional<Time> due;
  bool allDay = false;
  Priority priority = Priority::none;

  static ReminderEdits of(const Reminder& r);

  // "No date" (none) or today moved by `days`: a timed due keeps its clock
  // time, anything else becomes that whole day.
  void setDay(std::optional<int> days, Time now);
  // A day from the picker, the same way.
  void setDate(const QDate& day);
  // A time from the picker: on the due's date, or today's when undated.
  void setTime(const QTime& time, Time now);
  // "All day": the due's date, without its time.
  void setAllDay();
  // "Important": high or urgent becomes none, anything else high.
  void toggleImportant();

  bool important() const { return priority == Priority::high || priority == Priority::urgent; }
  // The day and time the pickers open on.
  QDate pickerDate(Time now) const { return due ? due->date() : now.date(); }
  QTime pickerTime() const { return due && !allDay ? due->timeOfDay() : kInlineDefaultTime; }
};

// Whether saving would change the stored reminder: the trimmed title, the due
// moment, the all-day flag or the priority.
bool reminderEditsChanged(const ReminderEdits& e, const Reminder& stored);
// What saving writes over `stored` (the record stored now, which sync may have
// replaced since the editor opened): none when the trimmed title is blank or
// nothing changed. A new due time drops the snooze that was for the old one.
std::optional<Reminder> savedReminder(const Reminder& stored, const ReminderEdits& e);
// `stored` with the typed step (trimmed) appended, not done; none for blanks.
std::optional<Reminder> withStep(const Reminder& stored, const QString& typed);

// What the editor shows for the reminder as stored and the edits so far.
struct InlineReminderSnapshot {
  QString titleHint;
  // "No date", "Today", "Tomorrow", the date, the time, "All day" (only while
  // timed) and "Important".
  QList<InlineEditChip> chips;
  bool steps = false;
  QString stepHint;
  // "Complete" for a project, else "Done".
  QString doneLabel;
  // The "Tomorrow" button; not for a project.
  bool tomorrowButton = true;
};

InlineReminderSnapshot inlineReminderSnapshot(const Reminder& stored, const ReminderEdits& e, Time now,
                                              const Settings& settings);

}  // namespace mp
