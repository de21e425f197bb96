#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/records/repeat_rule.h"
#include "core/time/clock.h"
#include "core/time/time.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace mp {

// One calendar event, possibly repeating. Build one with designated fields:
//   CalendarEvent{.sourceId = u"local"_s, .title = t, .start = s, .end = e}
struct CalendarEvent {
  // Events read from an address carry ids derived from the iCalendar data.
  QString id = newId();
  QString sourceId = QStringLiteral("local");
  QString title;
  // Start and end of the (first) occurrence.
  Time start = now();
  Time end = start;
  bool allDay = false;
  QString location;
  QString description;
  RepeatRule repeat;
  // Skipped by the expansion and the assistant.
  bool deleted = false;
  // Stamped on every change.
  Time updatedAt = now();
  // Starts (ms since the epoch) of occurrences left out; insertion order, no duplicates. JSON key "ex".
  QList<std::int64_t> exdates;
  // The zone (IANA id) on whose wall clock a series recurs; empty: this
  // computer's. Written only when set. JSON key "tz".
  QString tz;

  static CalendarEvent fromJson(const Json& json);
  // The same event read straight from the text of one stored element, for
  // the common shape (see scanNestedPlainObject); nullopt leaves the text to
  // fromJson, which then decides.
  static std::optional<CalendarEvent> fromPlainText(std::string_view text);
  // Keys in the order id, sourceId, ex, title, start, end, allDay, location,
  // description, repeat, deleted, updatedAt, then tz when set.
  // Lists the stored fields in order, for both the JSON tree and its compact text.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;

  bool operator==(const CalendarEvent&) const = default;
};

}  // namespace mp
