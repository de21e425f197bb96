#include "core/records/calendar_event.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

#include <unordered_set>

namespace mp {

CalendarEvent CalendarEvent::fromJson(const Json& json) {
  requireObject(json, "event");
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
  for (std::int64_t ms : ex)
    if (seen.insert(ms).second) event.exdates.append(ms);
  return event;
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
  if (!tz.isEmpty()) fields.field("tz", tz);
}

template void CalendarEvent::writeFields(JsonObjectWriter&) const;
template void CalendarEvent::writeFields(CompactObjectWriter&) const;

Json CalendarEvent::toJson() const { return jsonObjectOf(*this, 13); }

}  // namespace mp
