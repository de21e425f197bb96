#pragma once

#include "core/google_calendars/google_calendar_list.h"
#include "core/records/record_ptrs.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace mp {

// What the "Add from Google" dialog holds while it is open.
struct GoogleCalendarsHeld {
  bool signedIn = false;
  std::optional<GoogleCalendarList> list;
  std::optional<QString> error;
  bool busy = false;
  bool connecting = false;
  QSet<QString> adding;  // calendar ids
};

struct GoogleCalendarRow {
  std::int64_t account = 0;
  QString id;
  QString name;
  Argb color = 0;
  // "Your main calendar", "Shared with you" or "Your calendar", and " · showing in Mirel Pindle" when linked.
  QString line;
  enum class Action { add, adding, remove } action = Action::add;
  QString linkedSource;  // the source that shows it, when linked
  bool operator==(const GoogleCalendarRow&) const = default;
};

struct GoogleAccountRow {
  std::int64_t id = 0;
  QString email;
  bool readOnly = false;  // offers "Allow changes"
  std::optional<QString> error;
  QList<GoogleCalendarRow> calendars;
  bool operator==(const GoogleAccountRow&) const = default;
};

struct GoogleCalendarsSnapshot {
  enum class Content { signedOut, loading, failed, listed } content = Content::loading;
  bool busy = false;
  std::optional<QString> error;
  QList<GoogleAccountRow> accounts;
  bool connecting = false;
  QString connectLabel;
  bool operator==(const GoogleCalendarsSnapshot&) const = default;
};

GoogleCalendarsSnapshot googleCalendarsSnapshot(const GoogleCalendarsHeld& held, const QList<CalendarSourcePtr>& sources);

// The source that shows `calendar`: its feed address is the source's address.
CalendarSourcePtr linkedGoogleSource(const GoogleCalendar& calendar, const QList<CalendarSourcePtr>& sources);

// "Added Family (12 events)", or with the first read's error "Added Family, but it could not load yet: …".
QString googleAddedText(const QString& name, qsizetype events, const std::optional<QString>& error);

}  // namespace mp
