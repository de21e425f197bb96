/*
 * Turns what the Google dialog holds, together with the app's calendar sources, into plain values
 * to draw. Signed out is decided first, then a missing list (failed or loading), then the listed
 * accounts. Nothing is kept between calls, so the dialog can compare two results to see whether a
 * redraw is due.
 */
#include "ui/pages/calendar/google_calendars_snapshot.h"

#include "core/records/calendar_source.h"

#include <QHash>

namespace mp {

// A calendar without a feed is never linked. When several sources share the address, the first one
// is returned.
CalendarSourcePtr linkedGoogleSource(const GoogleCalendar& calendar, const QList<CalendarSourcePtr>& sources) {
  if (!calendar.feed) return nullptr;
  for (const CalendarSourcePtr& s : sources)
    if (s->url == *calendar.feed) return s;
  return nullptr;
}

GoogleCalendarsSnapshot googleCalendarsSnapshot(const GoogleCalendarsHeld& held, const QList<CalendarSourcePtr>& sources) {
  using Content = GoogleCalendarsSnapshot::Content;
  GoogleCalendarsSnapshot snap;
  snap.busy = held.busy;
  if (!held.signedIn) {
    snap.content = Content::signedOut;
    return snap;
  }
  snap.error = held.error;
  if (!held.list) {
    snap.content = held.error ? Content::failed : Content::loading;
    return snap;
  }
  snap.content = Content::listed;
  snap.connecting = held.connecting;
  const GoogleCalendarList& list = *held.list;
  snap.connectLabel = list.accounts.isEmpty() ? QStringLiteral("Connect a Google account")
                                              : QStringLiteral("Connect another Google account");
  // One pass over the sources, however many calendars there are.
  QHash<QString, QString> sourceByUrl;
  // The first source with an address wins, as in linkedGoogleSource(); empty addresses are left
  // out.
  for (const CalendarSourcePtr& s : sources)
    if (!s->url.isEmpty() && !sourceByUrl.contains(s->url)) sourceByUrl.insert(s->url, s->id);
  for (const GoogleAccount& account : list.accounts) {
    // An account with an error is not marked read only, so its error shows without the offer to
    // allow changes.
    GoogleAccountRow row{.id = account.id,
                         .email = account.email,
                         .readOnly = !account.canEdit && !account.error,
                         .error = account.error};
    for (const GoogleCalendar& c : list.calendars) {
      if (c.account != account.id) continue;
      GoogleCalendarRow r{.account = c.account, .id = c.id, .name = c.name, .color = c.color};
      r.line = c.primary  ? QStringLiteral("Your main calendar")
               : c.shared ? QStringLiteral("Shared with you")
                          : QStringLiteral("Your calendar");
      if (c.feed) r.linkedSource = sourceByUrl.value(*c.feed);
      if (!r.linkedSource.isEmpty()) r.line += QStringLiteral(" · showing in Mirel Pindle");
      // Adding comes before the link: add() stores the source before its first read, and the row
      // keeps its spinner until that ends.
      r.action = held.adding.contains(c.id)     ? GoogleCalendarRow::Action::adding
                 : r.linkedSource.isEmpty() ? GoogleCalendarRow::Action::add
                                            : GoogleCalendarRow::Action::remove;
      row.calendars.append(std::move(r));
    }
    snap.accounts.append(std::move(row));
  }
  return snap;
}

QString googleAddedText(const QString& name, qsizetype events, const std::optional<QString>& error) {
  // With an error the count is ignored. Otherwise "Family" and 1 give "Added Family (1 event)".
  if (error) return QStringLiteral("Added ") + name + QStringLiteral(", but it could not load yet: ") + *error;
  // Joined, not formatted: a calendar's name may hold "%1".
  return QStringLiteral("Added ") + name + QStringLiteral(" (") + QString::number(events) +
         (events == 1 ? QStringLiteral(" event)") : QStringLiteral(" events)"));
}

}  // namespace mp
