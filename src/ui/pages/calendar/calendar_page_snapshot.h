#pragma once

#include "core/records/event_occurrence.h"
#include "core/records/record_ptrs.h"
#include "ui/theme/argb.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace mp {

class AppState;

// An event whose calendar is gone is drawn in this blue.
inline constexpr Argb kMissingCalendarColor = 0xFF4DABF7;
// Dates a single occurrence marks at most.
inline constexpr int kMaxDotDays = 42;
inline constexpr int kGridCells = 42;

// year × 10000 + month × 100 + day: how the grid files a date's dots.
inline int dayKey(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// How the page lays out at a width: wide (grid and agenda side by side, above
// 900), compact (the small toolbar and small cells, below 700) or neither.
struct CalendarWidth {
  bool wide = false;
  bool compact = false;
  static CalendarWidth of(int width) { return {width > 900, width < 700}; }
  // Circles shown in one cell before the "+n".
  int dotsShown() const { return compact ? 3 : 6; }
};

// The first of the 42 consecutive dates: the month's first day moved back to
// the start of its week.
QDate monthGridStart(const QDate& firstOfMonth, bool weekStartsMonday);
// "Mon" … "Sun", or "Sun" … "Sat".
QStringList weekdayHeaders(bool weekStartsMonday);

// The local midnights of consecutive dates, so that times are placed on dates
// without a time-zone lookup each (thousands per grid).
class DateTable {
 public:
  DateTable(const QDate& first, int days);
  // The local date of `t`; looked up in the zone only outside the table.
  QDate dateOf(Time t) const;
  // 00:00 on `date`, local.
  Time midnightOf(const QDate& date) const;
  // The index of `t`'s date in the table, or -1 outside it.
  int indexOf(Time t) const;
  int days() const { return int(_keys.size()); }
  Time midnightAt(int index) const { return _midnights[std::size_t(index)]; }
  int keyAt(int index) const { return _keys[std::size_t(index)]; }

 private:
  QDate _first;
  std::vector<Time> _midnights;  // days + 1
  std::vector<int> _keys;        // the day key of each date
};

// Day key → the dot colours of that date, events first, then reminders.
using DotMap = QHash<int, QList<Argb>>;
// Fills the dots of the occurrences (every date from the start's date up to the
// last moment, at most 42) and of the reminders (their due date). `doneColor`
// marks done reminders. With `dates`, only the dates of its span are filled,
// without a time-zone lookup for each time.
DotMap calendarDots(const QList<EventOccurrence>& occurrences, const QList<ReminderPtr>& reminders,
                    const AppState& state, Argb doneColor, const DateTable* dates = nullptr);

struct CalendarCell {
  QDate date;
  bool inMonth = false;
  bool today = false;
  bool selected = false;
  // The first colours of the date's list, and how many more there are.
  QList<Argb> dots;
  int more = 0;
  bool operator==(const CalendarCell&) const = default;
};

struct CalendarNoteRow {
  QString id;
  QString title;  // "Untitled" when empty
  QString firstLine;
  bool operator==(const CalendarNoteRow&) const = default;
};

struct CalendarAgenda {
  QDate day;
  QString heading;  // fmtDay of the date
  QString subtitle;  // "Friday 7 March 2025"
  QList<EventOccurrence> events;
  QList<ReminderPtr> reminders;
  QList<CalendarNoteRow> notes;
  bool empty() const { return events.isEmpty() && reminders.isEmpty() && notes.isEmpty(); }
};

// What the page shows: its layout, the toolbar's title, the grid and the agenda.
struct CalendarPageSnapshot {
  CalendarWidth width;
  QString title;  // "March 2025", or "Mar 2025" when compact
  QStringList weekdays;
  std::array<CalendarCell, kGridCells> cells;
  CalendarAgenda agenda;
};

CalendarPageSnapshot calendarPageSnapshot(const AppState& state, const QDate& month, const QDate& day, Time now,
                                          int width, Argb doneColor);
// The grid's 42 cells on their own (the snapshot's part the grid draws).
std::array<CalendarCell, kGridCells> calendarCells(const AppState& state, const QDate& month, const QDate& day,
                                                   const QDate& today, int dotsShown, Argb doneColor);
CalendarAgenda calendarAgenda(const AppState& state, const QDate& day);

// A new local event on `day` at the hour after the clock's (00:00 the next date
// at 23:xx), one hour long: the toolbar's "Event".
CalendarEventPtr newEventAfterHour(const QDate& day, Time now);
// A new local event on `day` from 09:00 to 10:00: a double click on a date.
CalendarEventPtr newEventOnDate(const QDate& day);

}  // namespace mp
