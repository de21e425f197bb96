/*
 * Turns the app state into plain values for the calendar page to draw. calendarPageSnapshot
 * derives the layout from the width, then fills the cells and the agenda. For the cells, a
 * DateTable of the 42 dates is built first, calendarDots files colours under day keys with its
 * help, and calendarCells cuts each date's list down to the dots shown and a count. The two
 * newEvent functions only build a record and leave opening or storing it to the caller.
 */
#include "ui/pages/calendar/calendar_page_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/state/app_state.h"

#include <QLocale>

#include <algorithm>

namespace mp {

namespace {

// Collected once per call, so that each occurrence costs one hash lookup.
QHash<QString, Argb> sourceColors(const AppState& state) {
  QHash<QString, Argb> colors;
  for (const CalendarSourcePtr& s : state.sources()) colors.insert(s->id, s->color);
  return colors;
}

}  // namespace

QDate monthGridStart(const QDate& firstOfMonth, bool weekStartsMonday) {
  const int weekday = firstOfMonth.dayOfWeek();  // Monday 1 … Sunday 7
  // 1 March 2025 is a Saturday, weekday 6: a Monday start goes back 5 days to 24 February, a
  // Sunday start 6 % 7 = 6 days to 23 February. The remainder turns Sunday's 7 into 0, so a month
  // starting on a Sunday does not move back a whole week.
  const int leading = weekStartsMonday ? weekday - 1 : weekday % 7;
  return firstOfMonth.addDays(-leading);
}

QStringList weekdayHeaders(bool weekStartsMonday) {
  static const QStringList monday{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
  static const QStringList sunday{QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
  return weekStartsMonday ? monday : sunday;
}

DateTable::DateTable(const QDate& first, int days) : _first(first) {
  _midnights.reserve(std::size_t(days) + 1);
  _keys.reserve(std::size_t(days));
  // One midnight more than there are dates: the extra one closes the last date, and indexOf needs
  // it as its upper bound.
  for (int i = 0; i <= days; ++i) _midnights.push_back(Time::fromLocal(first.addDays(i)));
  for (int i = 0; i < days; ++i) _keys.push_back(dayKey(first.addDays(i)));
}

int DateTable::indexOf(Time t) const {
  if (_midnights.size() < 2 || t < _midnights.front() || t >= _midnights.back()) return -1;
  // upper_bound finds the first midnight after t, so the one before it opens t's date. For 10:00
  // on the third date it stops at index 3, giving 3 - 1 = 2; a time exactly at midnight belongs to
  // the date it opens.
  return int(std::distance(_midnights.begin(), std::upper_bound(_midnights.begin(), _midnights.end(), t))) - 1;
}

QDate DateTable::dateOf(Time t) const {
  const int i = indexOf(t);
  return i < 0 ? t.date() : _first.addDays(i);
}

Time DateTable::midnightOf(const QDate& date) const {
  const qint64 i = _first.daysTo(date);
  // The closing midnight counts too: calendarCells asks for the date after the last one to get the
  // end of its range.
  if (i >= 0 && i < qint64(_midnights.size())) return _midnights[std::size_t(i)];
  return Time::fromLocal(date);
}

DotMap calendarDots(const QList<EventOccurrence>& occurrences, const QList<ReminderPtr>& reminders,
                    const AppState& state, Argb doneColor, const DateTable* dates) {
  auto dateOf = [dates](Time t) { return dates ? dates->dateOf(t) : t.date(); };
  auto midnightOf = [dates](const QDate& d) { return dates ? dates->midnightOf(d) : Time::fromLocal(d); };
  DotMap dots;
  const QHash<QString, Argb> sources = sourceColors(state);
  for (const EventOccurrence& o : occurrences) {
    const Argb color = sources.value(o.event.sourceId, kMissingCalendarColor);
    // An all-day event ends at 00:00 after its last date, which it does not cover.
    const Time last = o.event.allDay ? o.end - seconds(60) : o.end;
    // An occurrence that starts inside the table is walked by index. One that starts before it
    // takes the loop below, which may also file colours under dates outside the table;
    // calendarCells does not look those up.
    if (const int first = dates ? dates->indexOf(o.start) : -1; first >= 0) {
      // An all-day event from 3 to 5 March ends at 00:00 on the 6th, so last is 23:59 on the 5th
      // and three dates get a dot. An event without length still marks its start date.
      for (int i = first; i < first + kMaxDotDays && i < dates->days() && dates->midnightAt(i) <= last; ++i)
        dots[dates->keyAt(i)].append(color);
      continue;
    }
    QDate date = dateOf(o.start);
    for (int i = 0; i < kMaxDotDays && midnightOf(date) <= last; ++i, date = date.addDays(1))
      dots[dayKey(date)].append(color);
  }
  // Caches each list's colour by its id, so many reminders of one list ask the state once.
  QHash<QString, Argb> lists;
  for (const ReminderPtr& r : reminders) {
    if (!r->due) continue;
    Argb color = doneColor;
    if (!r->done) {
      // A reminder's own colour goes before its list's; a done one uses neither and keeps
      // doneColor.
      if (r->color) {
        color = *r->color;
      } else {
        auto found = lists.constFind(r->listId);
        if (found == lists.constEnd()) found = lists.insert(r->listId, state.listById(r->listId)->color);
        color = *found;
      }
    }
    const int i = dates ? dates->indexOf(*r->due) : -1;
    dots[i >= 0 ? dates->keyAt(i) : dayKey(r->due->date())].append(color);
  }
  return dots;
}

std::array<CalendarCell, kGridCells> calendarCells(const AppState& state, const QDate& month, const QDate& day,
                                                   const QDate& today, int dotsShown, Argb doneColor) {
  const QDate start = monthGridStart(month, state.settings().weekStartsMonday);
  // Calendar days, not 42 × 24 hours: a change of daylight-saving time inside
  // the six weeks moves no date.
  const DateTable dates(start, kGridCells);
  const Time from = dates.midnightOf(start);
  const Time to = dates.midnightOf(start.addDays(kGridCells));
  const DotMap dots = calendarDots(state.occurrences(from, to),
                                   state.remindersBetween(from, to, {.includeDone = true}), state, doneColor, &dates);
  std::array<CalendarCell, kGridCells> cells;
  for (int k = 0; k < kGridCells; ++k) {
    CalendarCell& c = cells[k];
    c.date = start.addDays(k);
    c.inMonth = c.date.month() == month.month() && c.date.year() == month.year();
    c.today = c.date == today;
    c.selected = c.date == day;
    const QList<Argb> all = dots.value(dayKey(c.date));
    // With 9 colours and 6 shown, dots keeps the first 6 and more is 3; with 4 colours the
    // difference is -2 and more is 0. Events are filed before reminders, so they take the visible
    // places first.
    c.dots = all.mid(0, dotsShown);
    c.more = static_cast<int>(std::max<qsizetype>(0, all.size() - dotsShown));
  }
  return cells;
}

CalendarAgenda calendarAgenda(const AppState& state, const QDate& day) {
  CalendarAgenda a;
  a.day = day;
  const Time from = Time::fromLocal(day);
  // The next date's midnight rather than 24 hours later, so days of 23 or 25 hours are covered
  // exactly. The notes below treat it as exclusive: a stamp at that moment belongs to the next
  // date.
  const Time to = Time::fromLocal(day.addDays(1));
  a.heading = fmtDay(from);
  a.subtitle = QLocale::c().toString(day, QStringLiteral("dddd d MMMM yyyy"));
  a.events = state.occurrences(from, to);
  a.reminders = state.remindersBetween(from, to, {.includeDone = true});
  for (const NotePtr& n : state.notes()) {
    if (n->deleted) continue;
    // Compared as times: a date lookup for each of thousands of notes would cost more than the rest.
    const bool created = from <= n->createdAt && n->createdAt < to;
    const bool changed = from <= n->updatedAt && n->updatedAt < to;
    // Either stamp is enough, so a note created on one date and last changed on another is listed
    // under both.
    if (!created && !changed) continue;
    if (n->isEmpty()) continue;
    // Views, not copies: only the first line is ever kept.
    const QStringView text = QStringView(n->body).trimmed();
    // A title of only spaces counts as empty, while any other is kept untrimmed. Without a line
    // break indexOf gives -1, for which left returns the whole text; the trimming above keeps
    // leading blank lines from giving an empty first line.
    a.notes.append({.id = n->id,
                    .title = QStringView(n->title).trimmed().isEmpty() ? QStringLiteral("Untitled") : n->title,
                    .firstLine = text.left(text.indexOf(QLatin1Char('\n'))).toString()});
  }
  return a;
}

CalendarPageSnapshot calendarPageSnapshot(const AppState& state, const QDate& month, const QDate& day, Time now,
                                          int width, Argb doneColor) {
  CalendarPageSnapshot s;
  // Comes first because the title's format and the number of dots both depend on it.
  s.width = CalendarWidth::of(width);
  s.title = QLocale::c().toString(month, s.width.compact ? QStringLiteral("MMM yyyy") : QStringLiteral("MMMM yyyy"));
  s.weekdays = weekdayHeaders(state.settings().weekStartsMonday);
  s.cells = calendarCells(state, month, day, now.date(), s.width.dotsShown(), doneColor);
  // The agenda follows the selected date, even when that lies outside the month shown.
  s.agenda = calendarAgenda(state, day);
  return s;
}

CalendarEventPtr newEventAfterHour(const QDate& day, Time now) {
  const int next = now.timeOfDay().hour() + 1;
  auto event = std::make_shared<CalendarEvent>();
  event->sourceId = QStringLiteral("local");
  // At 14:20 the event runs from 15:00 to 16:00. At 23:10 next is 24, which QTime does not accept
  // as an hour, so the start is the next date's midnight instead. Only the hour comes from the
  // clock; the date is the one passed in.
  event->start = next < 24 ? Time::fromLocal(day, QTime(next, 0)) : Time::fromLocal(day.addDays(1));
  event->end = event->start + hours(1);
  return event;
}

CalendarEventPtr newEventOnDate(const QDate& day) {
  auto event = std::make_shared<CalendarEvent>();
  event->sourceId = QStringLiteral("local");
  event->start = Time::fromLocal(day, QTime(9, 0));
  event->end = Time::fromLocal(day, QTime(10, 0));
  return event;
}

}  // namespace mp
