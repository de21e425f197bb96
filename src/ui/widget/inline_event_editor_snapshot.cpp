#include "ui/widget/inline_event_editor_snapshot.h"

#include "core/format/date_time_format.h"

#include <algorithm>

namespace mp {

EventEdits EventEdits::of(const CalendarEvent& e) {
  return {.title = e.title, .where = e.location, .start = e.start, .allDay = e.allDay};
}

void EventEdits::setDay(int days, Time now) { start = inlineDayAt(days, now, start.timeOfDay()); }

void EventEdits::setDate(const QDate& day) { start = Time::fromLocal(day, start.timeOfDay()); }

void EventEdits::setTime(const QTime& time) {
  start = Time::fromLocal(start.date(), QTime(time.hour(), time.minute()));
  allDay = false;
}

bool repeats(const CalendarEvent& e) { return e.repeat.freq != RepeatFreq::none; }

bool eventEditsChanged(const EventEdits& e, const CalendarEvent& stored) {
  return e.title.trimmed() != stored.title || e.start != stored.start || e.allDay != stored.allDay ||
         e.where.trimmed() != stored.location;
}

std::optional<CalendarEvent> savedEvent(const CalendarEvent& stored, const EventEdits& e) {
  const QString title = e.title.trimmed();
  if (title.isEmpty() || !eventEditsChanged(e, stored)) return std::nullopt;
  CalendarEvent ev = stored;
  ev.title = title;
  ev.location = e.where.trimmed();
  ev.allDay = e.allDay;
  if (e.allDay) {
    // In calendar days, so a daylight-saving change in between keeps the end at midnight.
    const qint64 days = stored.allDay ? std::max<qint64>(1, stored.start.date().daysTo(stored.end.date())) : 1;
    const QDate day = e.start.date();
    ev.start = Time::fromLocal(day);
    ev.end = Time::fromLocal(day.addDays(days));
  } else {
    ev.start = e.start;
    ev.end = e.start + (stored.allDay ? Duration(hours(1)) : stored.end - stored.start);
  }
  return ev;
}

InlineEventSnapshot inlineEventSnapshot(const CalendarEvent& stored, const EventEdits& e, Time now,
                                        const Settings& settings) {
  const bool series = repeats(stored);
  InlineEventSnapshot s{
      .repeatsLine = series ? QStringLiteral("Repeats: changes apply every time.") : QString(),
      .deleteLabel = series ? QStringLiteral("Delete all") : QStringLiteral("Delete"),
  };
  if (!series) {
    const bool today = inlineSameDay(e.start, 0, now);
    const bool tomorrow = inlineSameDay(e.start, 1, now);
    s.chips = {
        {.key = QStringLiteral("chipToday"), .label = QStringLiteral("Today"), .selected = today},
        {.key = QStringLiteral("chipTomorrow"), .label = QStringLiteral("Tomorrow"), .selected = tomorrow},
        {.key = QStringLiteral("chipDate"),
         .label = !today && !tomorrow ? inlineChipDate(e.start) : QStringLiteral("Pick a day…"),
         .icon = QStringLiteral("calendar_today"),
         .selected = !today && !tomorrow},
    };
  }
  s.chips.append({.key = QStringLiteral("inlineTime"),
                  .label = e.allDay ? QStringLiteral("Add a time") : fmtTime(e.start, settings),
                  .icon = QStringLiteral("schedule"),
                  .selected = !e.allDay});
  if (!e.allDay) s.chips.append({.key = QStringLiteral("chipAllDay"), .label = QStringLiteral("All day")});
  return s;
}

}  // namespace mp
