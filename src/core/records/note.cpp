#include "core/records/note.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

namespace mp {

bool Note::isEmpty() const {
  // Views: a copy of each body trimmed would cost more than the test.
  return QStringView(title).trimmed().isEmpty() && QStringView(body).trimmed().isEmpty() && checklist.isEmpty() &&
         strokes.isEmpty();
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

template <class Fields>
void Note::writeFields(Fields& fields) const {
  fields.field("id", id)
      .field("title", title)
      .field("body", body)
      .field("checklist", checklist)
      .field("strokes", strokes)
      .field("color", color)
      .field("pinned", pinned)
      .field("folder", folder)
      .field("tags", tags)
      .field("archived", archived)
      .field("deleted", deleted)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt);
}

template void Note::writeFields(JsonObjectWriter&) const;
template void Note::writeFields(CompactObjectWriter&) const;

Json Note::toJson() const { return jsonObjectOf(*this, 13); }

}  // namespace mp
