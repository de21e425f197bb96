/*
 * Reads calendar events by two routes and writes them by one. The first route takes parsed JSON
 * and fills gaps with defaults; the second scans the text directly and returns nothing when it
 * cannot handle it or finds no id. Both must give the same event for the same input, so a change
 * to a key or default belongs in both. Writing goes through one field list shared by the two
 * writer types.
 */
#include "core/records/calendar_event.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/json/plain_fields.h"
#include "core/records/record_id.h"

#include <unordered_set>

namespace mp {

CalendarEvent CalendarEvent::fromJson(const Json& json) {
  requireObject(json, "event");
  // Read once, so that missing times all get the same instant; an event with neither start nor end
  // begins and ends together.
  const Time readAt = now();
  const Json* repeat = findField(json, "repeat");
  CalendarEvent event{
      .id = readRecordId(json),
      .sourceId = readText(json, "sourceId", QStringLiteral("local")),
      .title = readText(json, "title"),
      .start = readOptionalTime(json, "start").value_or(readAt),
      .end = readOptionalTime(json, "end").value_or(readAt),
      .allDay = readFlag(json, "allDay", false),
      .location = readText(json, "location"),
      .description = readText(json, "description"),
      .repeat = repeat ? RepeatRule::fromJson(*repeat) : RepeatRule(),
      .deleted = readFlag(json, "deleted", false),
      .updatedAt = readOptionalTime(json, "updatedAt").value_or(readAt),
      .exdates = {},
      .tz = readText(json, "tz"),
  };
  const QList<std::int64_t> ex = readIntegerList<std::int64_t>(json, "ex");
  event.exdates.reserve(ex.size());
  std::unordered_set<std::int64_t> seen;
  seen.reserve(static_cast<std::size_t>(ex.size()));
  // Drops repeated values and keeps first occurrences in order: 3, 1, 3 becomes 3, 1.
  for (std::int64_t ms : ex)
    if (seen.insert(ms).second) event.exdates.append(ms);
  return event;
}

std::optional<CalendarEvent> CalendarEvent::fromPlainText(std::string_view text) {
  // Kept between calls, one per thread, so no locking is needed.
  thread_local RepeatedTexts shared;
  // The id, start and update time are placeholders: the times are overwritten before the event is
  // returned, and without an id in the text no event is returned.
  CalendarEvent e{.id = QString(), .start = Time::epoch(), .updatedAt = Time::epoch()};
  bool hasId = false;
  std::optional<Time> start, end, updatedAt;
  namespace f = plain_fields;
  const bool plain = scanNestedPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    const bool null = v.kind == PlainValue::Kind::null;
    if (key == "id") {
      // A null id counts as missing, which leads to the empty result below.
      hasId = !null;
      return null || f::text(v, e.id);
    }
    if (key == "sourceId") {
      // Set before the value is read, so null gives "local", as does the fallback in fromJson.
      e.sourceId = QStringLiteral("local");
      return null || f::sharedText(v, e.sourceId, shared);
    }
    if (key == "ex") {
      // Cleared first, so a second "ex" key replaces the earlier list instead of adding to it, and
      // null leaves it empty.
      e.exdates.clear();
      return null || f::distinctIntegerList(v, e.exdates);
    }
    if (key == "title") return f::textField(v, e.title, {});
    if (key == "start") return f::optionalTimeField(v, start);
    if (key == "end") return f::optionalTimeField(v, end);
    if (key == "allDay") return f::flagField(v, e.allDay);
    if (key == "location") return f::textField(v, e.location, {});
    if (key == "description") return f::textField(v, e.description, {});
    if (key == "repeat") return f::objectField(v, e.repeat, RepeatRule::fromPlainText);
    if (key == "deleted") return f::flagField(v, e.deleted);
    if (key == "updatedAt") return f::optionalTimeField(v, updatedAt);
    if (key == "tz") return f::textField(v, e.tz, {});
    return true;  // not kept
  });
  // An event without an id gets a new one from fromJson.
  if (!plain || !hasId) return std::nullopt;
  // The clock is read just when a time is missing, and that one reading fills each gap, as in
  // fromJson.
  if (!start || !end || !updatedAt) {
    const Time readAt = now();
    e.start = start.value_or(readAt);
    e.end = end.value_or(readAt);
    e.updatedAt = updatedAt.value_or(readAt);
  } else {
    e.start = *start;
    e.end = *end;
    e.updatedAt = *updatedAt;
  }
  return e;
}

template <class Fields>
void CalendarEvent::writeFields(Fields& fields) const {
  fields.field("id", id)
      .field("sourceId", sourceId)
      .field("ex", exdates)
      .field("title", title)
      .field("start", start)
      .field("end", end)
      .field("allDay", allDay)
      .field("location", location)
      .field("description", description)
      .field("repeat", repeat)
      .field("deleted", deleted)
      .field("updatedAt", updatedAt);
  // Written when set, so an event has 12 or 13 keys.
  if (!tz.isEmpty()) fields.field("tz", tz);
}

// The template body lives in this source file, so each writer type used elsewhere needs its own
// instantiation here; without it the program fails to link.
template void CalendarEvent::writeFields(JsonObjectWriter&) const;
template void CalendarEvent::writeFields(CompactObjectWriter&) const;

// 13 is the key count with the time zone present.
Json CalendarEvent::toJson() const { return jsonObjectOf(*this, 13); }

}  // namespace mp
