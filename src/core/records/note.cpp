#include "core/records/note.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

namespace mp {

bool Note::isEmpty() const {
  return title.trimmed().isEmpty() && body.trimmed().isEmpty() && checklist.isEmpty() && strokes.isEmpty();
}

Note Note::fromJson(const Json& json) {
  requireObject(json, "note");
  const Time readAt = now();
  return Note{
      .id = readRecordId(json),
      .title = readText(json, "title"),
      .body = readText(json, "body"),
      .checklist = readRecordList<ChecklistItem>(json, "checklist"),
      .strokes = readRecordList<Stroke>(json, "strokes"),
      .color = readOptionalArgb(json, "color"),
      .pinned = readFlag(json, "pinned", false),
      .folder = readText(json, "folder", QStringLiteral("All notes")),
      .tags = readTextList(json, "tags"),
      .archived = readFlag(json, "archived", false),
      .deleted = readFlag(json, "deleted", false),
      .createdAt = readOptionalTime(json, "createdAt").value_or(readAt),
      .updatedAt = readOptionalTime(json, "updatedAt").value_or(readAt),
  };
}

Json Note::toJson() const {
  return JsonObjectWriter(13)
      .add("id", jsonText(id))
      .add("title", jsonText(title))
      .add("body", jsonText(body))
      .add("checklist", jsonRecordList(checklist))
      .add("strokes", jsonRecordList(strokes))
      .add("color", color ? Json(*color) : Json(nullptr))
      .add("pinned", pinned)
      .add("folder", jsonText(folder))
      .add("tags", jsonTextList(tags))
      .add("archived", archived)
      .add("deleted", deleted)
      .add("createdAt", timeToJson(createdAt))
      .add("updatedAt", timeToJson(updatedAt))
      .take();
}

}  // namespace mp
