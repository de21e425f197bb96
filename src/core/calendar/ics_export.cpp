/*
 * Builds an iCalendar text in memory, line by line, the events first and then the reminders.
 * Titles, places and notes go through escapeText, and moments in time through formatUtc. The stamp
 * is taken once at the start, so all entries carry the same DTSTAMP.
 */
#include "core/calendar/ics_export.h"

#include "core/time/clock.h"

#include <QDate>
#include <QDateTime>

namespace mp {

namespace ics {

namespace {

// Pads with a zero, 7 becoming 07, because the date and time forms have fixed-width fields.
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString formatDate(const QDate& d) { return QString::number(d.year()) + twoDigits(d.month()) + twoDigits(d.day()); }

}  // namespace

QString formatUtc(Time t) {
  const QDateTime u = t.utc();
  const QTime time = u.time();
  return formatDate(u.date()) + u'T' + twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second()) +
         u'Z';
}

QString escapeText(QStringView text) {
  QString s = text.toString();
  // Backslashes go first, since the later steps add their own and this one would double them: a
  // comma already written as \, would end up as \\, instead.
  s.replace(u'\\', QLatin1String("\\\\"));
  // The pair goes before the lone CR and LF, or one line break would be written as two.
  s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  s.replace(u'\r', QLatin1String("\\n"));
  s.replace(u'\n', QLatin1String("\\n"));
  s.replace(u',', QLatin1String("\\,"));
  s.replace(u';', QLatin1String("\\;"));
  return s;
}

}  // namespace ics

QString exportIcs(const QList<CalendarEvent>& events, const QList<Reminder>& reminders) {
  const QString stamp = ics::formatUtc(now());
  QString out;
  // The value `b` is appended as given, so a text that may hold line breaks has to be escaped
  // before it gets here.
  auto line = [&out](QStringView a, QStringView b = {}) {
    out += a;
    out += b;
    out += u'\n';
  };
  line(u"BEGIN:VCALENDAR");
  line(u"VERSION:2.0");
  line(u"PRODID:-//Mirel Pindle//EN");
  line(u"X-WR-CALNAME:", ics::escapeText(u"Mirel Pindle"));

  for (const CalendarEvent& e : events) {
    if (e.deleted) continue;
    line(u"BEGIN:VEVENT");
    line(u"UID:", e.id + QStringLiteral("@mirelpindle"));
    line(u"DTSTAMP:", stamp);
    if (e.allDay) {
      line(u"DTSTART;VALUE=DATE:", ics::formatDate(e.start.date()));
      // The end date is exclusive in iCalendar: an event from midnight on 10 March to midnight on
      // 11 March gives 20250310 and 20250311.
      line(u"DTEND;VALUE=DATE:", ics::formatDate(e.end.date()));
    } else {
      line(u"DTSTART:", ics::formatUtc(e.start));
      line(u"DTEND:", ics::formatUtc(e.end));
    }
    line(u"SUMMARY:", ics::escapeText(e.title));
    if (!e.location.isEmpty()) line(u"LOCATION:", ics::escapeText(e.location));
    if (!e.description.isEmpty()) line(u"DESCRIPTION:", ics::escapeText(e.description));
    line(u"END:VEVENT");
  }

  for (const Reminder& r : reminders) {
    if (r.deleted || !r.due) continue;
    line(u"BEGIN:VTODO");
    line(u"UID:", r.id + QStringLiteral("@mirelpindle"));
    line(u"DTSTAMP:", stamp);
    line(u"DUE:", ics::formatUtc(*r.due));
    line(u"SUMMARY:", ics::escapeText(r.title));
    line(u"STATUS:", r.done ? QStringLiteral("COMPLETED") : QStringLiteral("NEEDS-ACTION"));
    if (!r.notes.isEmpty()) line(u"DESCRIPTION:", ics::escapeText(r.notes));
    line(u"END:VTODO");
  }

  line(u"END:VCALENDAR");
  return out;
}

}  // namespace mp
