#include "core/records/reminder.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

namespace mp {

bool Reminder::isOverdue() const {
  if (done || !due || allDay) return false;
  return *due < now();
}

Reminder Reminder::fromJson(const Json& json) {
  requireObject(json, "reminder");
  const Json* offsets = findField(json, "offsets");
  const Json* meta = findField(json, "meta");
  const Json* repeat = findField(json, "repeat");
  const Time readAt = now();
  return Reminder{
      .id = readRecordId(json),
      .title = readText(json, "title"),
      .notes = readText(json, "notes"),
      .due = readOptionalTime(json, "due"),
      .allDay = readFlag(json, "allDay", false),
      .listId = readText(json, "listId", QStringLiteral("inbox")),
      .priority = readEnum(json, "priority", Priority::none),
      .color = readOptionalArgb(json, "color"),
      .tags = readTextList(json, "tags"),
      .subtasks = readRecordList<SubTask>(json, "subtasks"),
      .repeat = repeat ? RepeatRule::fromJson(*repeat) : RepeatRule(),
      .offsets = offsets ? std::optional(readIntegerList<int>(json, "offsets")) : std::nullopt,
      .profileId = readOptionalText(json, "profileId"),
      .done = readFlag(json, "done", false),
      .completedAt = readOptionalTime(json, "completedAt"),
      .createdAt = readOptionalTime(json, "createdAt").value_or(readAt),
      .updatedAt = readOptionalTime(json, "updatedAt").value_or(readAt),
      .snoozedUntil = readOptionalTime(json, "snoozedUntil"),
      .pinned = readFlag(json, "pinned", false),
      .deleted = readFlag(json, "deleted", false),
      .occurrence = readInteger(json, "occurrence", 0),
      .kind = readEnum(json, "kind", ItemKind::task),
      .meta = meta ? MetaMap::fromJson(*meta) : MetaMap(),
  };
}

Json Reminder::toJson() const {
  JsonObjectWriter w(23);
  w.add("id", jsonText(id))
      .add("title", jsonText(title))
      .add("notes", jsonText(notes))
      .add("due", jsonTimeOrNull(due))
      .add("allDay", allDay)
      .add("listId", jsonText(listId))
      .add("priority", jsonEnum(priority))
      .add("color", color ? Json(*color) : Json(nullptr))
      .add("tags", jsonTextList(tags))
      .add("subtasks", jsonRecordList(subtasks))
      .add("repeat", repeat.toJson())
      .add("offsets", offsets ? jsonNumberList(*offsets) : Json(nullptr))
      .add("profileId", jsonTextOrNull(profileId))
      .add("done", done)
      .add("completedAt", jsonTimeOrNull(completedAt))
      .add("createdAt", timeToJson(createdAt))
      .add("updatedAt", timeToJson(updatedAt))
      .add("snoozedUntil", jsonTimeOrNull(snoozedUntil))
      .add("pinned", pinned)
      .add("deleted", deleted)
      .add("occurrence", occurrence)
      .add("kind", jsonEnum(kind));
  if (!meta.isEmpty()) w.add("meta", meta.toJson());
  return w.take();
}

}  // namespace mp
