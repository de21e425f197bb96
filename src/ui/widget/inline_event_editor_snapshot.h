#pragma once

#include "core/records/calendar_event.h"
#include "core/time/time.h"
#include "ui/widget/inline_edit_frame_snapshot.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace mp {

struct Settings;

// What the widget's in-place event editor holds until it saves.
struct EventEdits {
  QString title;
  // The place, as typed.
  QString where;
  // The (first) start; an all-day event keeps a clock time here only for
  // when it is given a time again.
  Time start;
  bool allDay = false;

  static EventEdits of(const CalendarEvent& e);

  // Today moved by `days`, at the start's clock time.
  void setDay(int days, Time now);
  // A day from the picker, at the start's clock time.
  void setDate(const QDate& day);
  // A time from the picker, on the start's date; no longer all-day.
  void setTime(const QTime& time);
  void setAllDay() { allDay = true; }

  QTime pickerTime() const { return allDay ? kInlineDefaultTime : start.timeOfDay(); }
};

bool repeats(const CalendarEvent& e);
// Whether saving would change the stored event: the trimmed title or place,
// the start or the all-day flag.
bool eventEditsChanged(const EventEdits& e, const CalendarEvent& stored);
// What saving writes over `stored` (the event stored now): none when the
// trimmed title is blank or nothing changed. An all-day event runs from 00:00
// on its date to 00:00 on the date after its last day (a timed one made
// all-day lasts one day); a timed one keeps its length, or lasts an hour when
// it was all-day.
std::optional<CalendarEvent> savedEvent(const CalendarEvent& stored, const EventEdits& e);

struct InlineEventSnapshot {
  // "Today", "Tomorrow" and the date only for an event that does not repeat;
  // then the time and, while timed, "All day".
  QList<InlineEditChip> chips;
  // "Repeats: changes apply every time." or empty.
  QString repeatsLine;
  // "Delete all" for a repeating event, else "Delete".
  QString deleteLabel;
};

InlineEventSnapshot inlineEventSnapshot(const CalendarEvent& stored, const EventEdits& e, Time now,
                                        const Settings& settings);

}  // namespace mp
