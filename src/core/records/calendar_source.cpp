/*
 * Reads one calendar from its stored JSON and writes it back, with both directions using the same
 * ten keys, so a key added to one has to be added to the other.
 */
#include "core/records/calendar_source.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

namespace mp {

CalendarSource CalendarSource::fromJson(const Json& json) {
  requireObject(json, "calendar");
  // Designated initializers must follow the field order of the struct. A file without "kind" reads
  // as ics, not local.
  return CalendarSource{
      .id = readRecordId(json),
      .name = readText(json, "name", QStringLiteral("Calendar")),
      .kind = readEnum(json, "kind", CalendarKind::ics),
      .url = readText(json, "url"),
      .color = readArgb(json, "color", 0xff4dabf7),
      .enabled = readFlag(json, "enabled", true),
      .alerts = readFlag(json, "alerts", true),
      .refreshMinutes = readInteger(json, "refreshMinutes", 30),
      .lastSync = readOptionalTime(json, "lastSync"),
      .lastError = readOptionalText(json, "lastError"),
  };
}

Json CalendarSource::toJson() const {
  // The 10 equals the number of keys added below.
  return JsonObjectWriter(10)
      .add("id", jsonText(id))
      .add("name", jsonText(name))
      .add("kind", jsonEnum(kind))
      .add("url", jsonText(url))
      .add("color", color)
      .add("enabled", enabled)
      .add("alerts", alerts)
      .add("refreshMinutes", refreshMinutes)
      .add("lastSync", jsonTimeOrNull(lastSync))
      .add("lastError", jsonTextOrNull(lastError))
      .take();
}

}  // namespace mp
