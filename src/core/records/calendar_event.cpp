#include "core/records/calendar_event.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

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
  };
  const QList<std::int64_t> ex = readIntegerList<std::int64_t>(json, "ex");
  event.exdates.reserve(ex.size());
  for (std::int64_t ms : ex)
    if (!event.exdates.contains(ms)) event.exdates.append(ms);
  return event;
}

Json CalendarEvent::toJson() const {
  return JsonObjectWriter(12)
      .add("id", jsonText(id))
      .add("sourceId", jsonText(sourceId))
      .add("ex", jsonNumberList(exdates))
      .add("title", jsonText(title))
      .add("start", timeToJson(start))
      .add("end", timeToJson(end))
      .add("allDay", allDay)
      .add("location", jsonText(location))
      .add("description", jsonText(description))
      .add("repeat", repeat.toJson())
      .add("deleted", deleted)
      .add("updatedAt", timeToJson(updatedAt))
      .take();
}

}  // namespace mp
