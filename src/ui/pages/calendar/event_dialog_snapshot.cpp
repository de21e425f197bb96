/*
 * Holds the rules for editing an event and builds what the event dialog displays. Edits go to an
 * EventDraft, a separate copy with its own target calendar, so the stored event stays untouched.
 * The editing functions keep an all-day event running from 00:00 to 00:00, with the end date not
 * included, and eventDialogSnapshot() relies on that when it shows the last day.
 */
#include "ui/pages/calendar/event_dialog_snapshot.h"

#include "core/calendar/calendar_feed.h"
#include "core/format/date_time_format.h"
#include "core/state/app_state.h"
#include "ui/pages/calendar/calendar_page_snapshot.h"

#include <QStringList>

namespace mp {

EventDraft EventDraft::of(const CalendarEvent& stored, bool isNew, const std::optional<QString>& remembered,
                          const AppState& state) {
  // The trip through JSON produces a copy that shares nothing with the stored event. A field that
  // toJson() or fromJson() leaves out would therefore be missing from the draft.
  EventDraft d{.copy = CalendarEvent::fromJson(stored.toJson()), .cal = stored.sourceId};
  if (isNew && remembered && state.sourceById(*remembered)) d.cal = *remembered;
  return d;
}

bool eventIsReadOnly(const CalendarEvent& event, const AppState& state) {
  const CalendarSourcePtr source = state.sourceById(event.sourceId);
  return source && source->kind == CalendarKind::ics && !isGoogleFeed(source->url);
}

bool isGoogleTarget(const QString& sourceId, const AppState& state) {
  const CalendarSourcePtr source = state.sourceById(sourceId);
  return source && isGoogleFeed(source->url);
}

void setAllDay(CalendarEvent& event, bool on) {
  event.allDay = on;
  if (!on) return;
  const QDate day = event.start.date();
  event.start = Time::fromLocal(day);
  // Steps by calendar date, not by 24 hours, so the end stays at 00:00 when the clocks change. An
  // event starting on 3 May at 14:30 becomes 3 May 00:00 to 4 May 00:00.
  event.end = Time::fromLocal(day.addDays(1));
}

void moveStart(CalendarEvent& event, Time start) {
  if (event.allDay) {
    const qint64 days = event.start.date().daysTo(event.end.date());
    const QDate day = start.date();
    event.start = Time::fromLocal(day);
    event.end = Time::fromLocal(day.addDays(days));
    return;
  }
  // The end is computed while the old start is still there: 10:00–11:30 moved to 14:00 ends at
  // 15:30. With the start set first, the length would come out wrong.
  event.end = start + (event.end - event.start);
  event.start = start;
}

bool moveEnd(CalendarEvent& event, Time end) {
  if (end <= event.start) return false;
  event.end = end;
  return true;
}

void chooseCalendar(EventDraft& draft, const QString& id, const AppState& state) {
  draft.cal = id.isEmpty() ? QStringLiteral("local") : id;
  // The repeat is cleared in the draft itself, so switching back to another calendar doesn't
  // restore it.
  if (isGoogleTarget(draft.cal, state)) draft.copy.repeat.freq = RepeatFreq::none;
}

QString savedEventTitle(const QString& typed) {
  const QString title = typed.trimmed();
  return title.isEmpty() ? QStringLiteral("Untitled event") : title;
}

Reminder reminderFromEvent(const CalendarEvent& event) {
  Reminder r;
  r.title = event.title;
  r.due = event.start;
  r.notes = event.location;
  return r;
}

namespace {

QList<EventCalendarChoice> calendarChoices(const AppState& state) {
  bool anyGoogle = false;
  for (const CalendarSourcePtr& s : state.sources()) anyGoogle = anyGoogle || (s->enabled && isGoogleFeed(s->url));
  QList<EventCalendarChoice> choices;
  // A choice needs at least one enabled Google calendar. Without one the list stays empty, which
  // the dialog takes as "show no choice".
  if (!anyGoogle) return choices;
  for (const CalendarSourcePtr& s : state.sources()) {
    if (s->id == u"local")
      choices.append({s->id, QStringLiteral("My calendar (Mirel Pindle)"), s->color});
    else if (s->enabled && isGoogleFeed(s->url))
      choices.append({s->id, s->name + QStringLiteral(" (Google)"), s->color});
  }
  return choices;
}

QString alertsLine(const Settings& settings) {
  QStringList offsets;
  for (const std::int64_t m : settings.eventOffsets) offsets << fmtOffset(static_cast<int>(m));
  return QStringLiteral("Alerts for events: ") + offsets.join(QStringLiteral(", ")) +
         QStringLiteral(" (change in Settings → Alerts)");
}

}  // namespace

EventDialogSnapshot eventDialogSnapshot(const EventDraft& d, const EventDialogReads& reads) {
  const AppState& state = *reads.state;
  const Settings& settings = state.settings();
  const CalendarEvent& e = d.copy;
  EventDialogSnapshot s;
  s.readOnly = reads.readOnly;
  const CalendarSourcePtr target = state.sourceById(d.cal);
  s.calendarColor = target ? target->color : kMissingCalendarColor;
  // The read-only view returns early, so the editing fields keep their defaults.
  if (reads.readOnly) {
    s.heading = e.title;
    s.calendarName = target ? target->name : QStringLiteral("Calendar");
    s.when = e.allDay ? fmtDay(e.start) : fmtDue(e.start, settings) + QStringLiteral(" – ") + fmtTime(e.end, settings);
    if (e.repeat.freq != RepeatFreq::none) s.repeatText = e.repeat.describe();
    if (!e.location.isEmpty()) s.location = QStringLiteral("📍 ") + e.location;
    s.description = e.description;
    return s;
  }
  s.heading = reads.isNew ? QStringLiteral("New event") : QStringLiteral("Edit event");
  s.google = target && isGoogleFeed(target->url);
  if (reads.isNew) s.choices = calendarChoices(state);
  // Choices are filled only for new events, so an existing Google event gets this row instead.
  // s.google implies that target isn't null.
  if (s.choices.isEmpty() && s.google) s.googleRow = target->name + QStringLiteral(" · Google Calendar");
  s.allDay = e.allDay;
  s.start = QStringLiteral("Start: ") + (e.allDay ? fmtDay(e.start) : fmtDue(e.start, settings));
  // An all-day end is the midnight after the last day, so a minute is taken off: 4 May 00:00
  // becomes 3 May 23:59 and shows as 3 May.
  s.end = QStringLiteral("End: ") + (e.allDay ? fmtDay(e.end - seconds(60)) : fmtTime(e.end, settings));
  s.repeatShown = !s.google;
  s.alertsLine = alertsLine(settings);
  s.showDelete = !reads.isNew && !reads.busy;
  return s;
}

}  // namespace mp
