/*
 * Reads a note from a JSON tree or straight from its text, and lists its fields for writing. The
 * two readers must give equal notes for the same text, so a key or default changed in one must be
 * changed in the other. fromPlainText gives up with nullopt on what it does not take, such as a
 * missing id or a sketch with strokes.
 */
#include "core/records/note.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/json/plain_fields.h"
#include "core/records/record_id.h"

namespace mp {

bool Note::isEmpty() const {
  // Views: a copy of each body trimmed would cost more than the test.
  return QStringView(title).trimmed().isEmpty() && QStringView(body).trimmed().isEmpty() && checklist.isEmpty() &&
         strokes.isEmpty();
}

Note Note::fromJson(const Json& json) {
  requireObject(json, "note");
  // One clock reading serves both times, so a note stored with neither gets equal createdAt and
  // updatedAt.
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

std::optional<Note> Note::fromPlainText(std::string_view text) {
  // Lives on between calls, one per thread, so notes read one after another share it for their
  // folder and tag texts.
  thread_local RepeatedTexts shared;
  // Giving id and createdAt here keeps their member defaults, newId() and now(), from running for
  // each note read. Both times are overwritten before the return.
  Note n{.id = QString(), .createdAt = Time::epoch()};
  bool hasId = false;
  std::optional<Time> createdAt, updatedAt;
  namespace f = plain_fields;
  const bool plain = scanNestedPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    const bool null = v.kind == PlainValue::Kind::null;
    if (key == "id") {
      // The last value counts: an id followed by a null id clears the flag again, and the note
      // goes to fromJson.
      hasId = !null;
      return null || f::text(v, n.id);
    }
    if (key == "title") return f::textField(v, n.title, {});
    if (key == "body") return f::textField(v, n.body, {});
    if (key == "checklist") {
      // Cleared before the null test, so a null leaves no items even after an earlier list under
      // the same key.
      n.checklist.clear();
      return null || f::recordList(v, n.checklist, ChecklistItem::fromPlainText);
    }
    // A sketch holds real numbers: only an empty one is read here.
    if (key == "strokes") {
      // Turns down the first element it is shown, so [] passes and a list with one stroke ends the
      // plain read.
      const auto noElement = [](const PlainValue&) { return false; };
      return null || (v.kind == PlainValue::Kind::array && scanPlainArray(v.text, noElement));
    }
    if (key == "color") {
      n.color.reset();
      return null || f::argb(v, n.color.emplace());
    }
    if (key == "pinned") return f::flagField(v, n.pinned);
    if (key == "folder") {
      n.folder = QStringLiteral("All notes");
      return null || f::sharedText(v, n.folder, shared);
    }
    if (key == "tags") {
      n.tags.clear();
      return null || f::textList(v, n.tags, shared);
    }
    if (key == "archived") return f::flagField(v, n.archived);
    if (key == "deleted") return f::flagField(v, n.deleted);
    if (key == "createdAt") return f::optionalTimeField(v, createdAt);
    if (key == "updatedAt") return f::optionalTimeField(v, updatedAt);
    return true;  // not kept
  });
  // A note without an id gets a new one from fromJson.
  if (!plain || !hasId) return std::nullopt;
  // The clock is read only when a time is missing, and once for both.
  if (!createdAt || !updatedAt) {
    const Time readAt = now();
    if (!createdAt) createdAt = readAt;
    if (!updatedAt) updatedAt = readAt;
  }
  n.createdAt = *createdAt;
  n.updatedAt = *updatedAt;
  return n;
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

// 13 is the number of fields writeFields lists; keep the two in step.
Json Note::toJson() const { return jsonObjectOf(*this, 13); }

}  // namespace mp
