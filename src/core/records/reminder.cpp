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

template <class Fields>
void Reminder::writeFields(Fields& fields) const {
  fields.field("id", id)
      .field("title", title)
      .field("notes", notes)
      .field("due", due)
      .field("allDay", allDay)
      .field("listId", listId)
      .field("priority", priority)
      .field("color", color)
      .field("tags", tags)
      .field("subtasks", subtasks)
      .field("repeat", repeat)
      .field("offsets", offsets)
      .field("profileId", profileId)
      .field("done", done)
      .field("completedAt", completedAt)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt)
      .field("snoozedUntil", snoozedUntil)
      .field("pinned", pinned)
      .field("deleted", deleted)
      .field("occurrence", occurrence)
      .field("kind", kind);
  if (!meta.isEmpty()) fields.field("meta", meta);
}

template void Reminder::writeFields(JsonObjectWriter&) const;
template void Reminder::writeFields(CompactObjectWriter&) const;

Json Reminder::toJson() const { return jsonObjectOf(*this, 23); }

}  // namespace mp
