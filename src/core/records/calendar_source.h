#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/records/argb.h"
#include "core/records/calendar_kind.h"
#include "core/time/time.h"

#include <QString>

#include <optional>

namespace mp {

// One calendar: the app's own (id "local") or an iCalendar address.
// Build one with designated fields: CalendarSource{.name = n, .kind = CalendarKind::ics, .url = u, .color = c}.
struct CalendarSource {
  QString id = newId();
  QString name = QStringLiteral("Calendar");
  CalendarKind kind = CalendarKind::ics;
  // The iCalendar address; empty for the local calendar.
  QString url;
  Argb color = 0xff4dabf7;
  // A disabled source's events are not shown, counted or planned.
  bool enabled = true;
  // Its events raise alerts.
  bool alerts = true;
  // Minutes between fetches of the address.
  int refreshMinutes = 30;
  // The last successful fetch.
  std::optional<Time> lastSync;
  // The error of the last failed fetch; none after a success.
  std::optional<QString> lastError;

  static CalendarSource fromJson(const Json& json);
  // Every key always, none as null.
  Json toJson() const;

  bool operator==(const CalendarSource&) const = default;
};

}  // namespace mp
