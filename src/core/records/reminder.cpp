/*
 * Reads a reminder from a JSON tree or straight from its text, lists its fields for writing, and
 * tells whether it is overdue. fromPlainText fills a reminder key by key as the scan meets them,
 * handing subtasks, repeat and meta to the text readers of their own types. It must agree with
 * fromJson on every key and default, since either may read the same record. Where it returns
 * nullopt, the caller is left to use fromJson.
 */
#include "core/records/reminder.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/json/plain_fields.h"
#include "core/records/record_id.h"

namespace mp {

bool Reminder::isOverdue() const {
  if (done || !due || allDay) return false;
  // due is known to be set here. One equal to now is not yet overdue.
  return *due < now();
}

Reminder Reminder::fromJson(const Json& json) {
  requireObject(json, "reminder");
  // Looked up here because absent offsets must stay nullopt, the default for the kind, while a
  // stored [] must become a present, empty list.
  const Json* offsets = findField(json, "offsets");
  const Json* meta = findField(json, "meta");
  const Json* repeat = findField(json, "repeat");
  // Shared by both times, so they are equal when neither is stored.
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

std::optional<Reminder> Reminder::fromPlainText(std::string_view text) {
  // Kept per thread from call to call; listId and the tags go through it, while title and notes,
  // which differ from item to item, do not.
  thread_local RepeatedTexts shared;
  // Each field as fromJson reads it; a null one is absent, and a repeated key
  // takes its last value.
  Reminder r{.id = QString(), .createdAt = Time::epoch()};
  bool hasId = false;
  // Held outside r until the scan ends, so that a missing time can be told from a stored one.
  std::optional<Time> createdAt, updatedAt;
  namespace f = plain_fields;
  const bool plain = scanNestedPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    const bool null = v.kind == PlainValue::Kind::null;
    if (key == "id") {
      // Follows the last id seen: a null after a text id clears it, and the reminder is left to
      // fromJson.
      hasId = !null;
      return null || f::text(v, r.id);
    }
    if (key == "title") return f::textField(v, r.title, {});
    if (key == "notes") return f::textField(v, r.notes, {});
    if (key == "due") return f::optionalTimeField(v, r.due);
    if (key == "allDay") return f::flagField(v, r.allDay);
    if (key == "listId") {
      // Back to the default before the value is read: "work" followed by a null under the same key
      // gives "inbox", as a null counts as absent.
      r.listId = QStringLiteral("inbox");
      return null || f::sharedText(v, r.listId, shared);
    }
    if (key == "priority") {
      // Does not end the scan whatever the value is: enumOr yields a priority, with none as the
      // fallback.
      r.priority = f::enumOr(v, Priority::none);
      return true;
    }
    if (key == "color") {
      r.color.reset();
      // emplace() makes the colour that argb writes into. A null skips it, so the colour stays
      // unset.
      return null || f::argb(v, r.color.emplace());
    }
    if (key == "tags") {
      r.tags.clear();
      return null || f::textList(v, r.tags, shared);
    }
    if (key == "subtasks") {
      r.subtasks.clear();
      return null || f::recordList(v, r.subtasks, SubTask::fromPlainText);
    }
    if (key == "repeat") return f::objectField(v, r.repeat, RepeatRule::fromPlainText);
    if (key == "offsets") {
      r.offsets.reset();
      // For [] the list made by emplace() stays present and empty; for null it is not made and
      // offsets stays nullopt.
      return null || f::integerList(v, r.offsets.emplace());
    }
    if (key == "profileId") {
      r.profileId.reset();
      return null || f::text(v, r.profileId.emplace());
    }
    if (key == "done") return f::flagField(v, r.done);
    if (key == "completedAt") return f::optionalTimeField(v, r.completedAt);
    if (key == "createdAt") return f::optionalTimeField(v, createdAt);
    if (key == "updatedAt") return f::optionalTimeField(v, updatedAt);
    if (key == "snoozedUntil") return f::optionalTimeField(v, r.snoozedUntil);
    if (key == "pinned") return f::flagField(v, r.pinned);
    if (key == "deleted") return f::flagField(v, r.deleted);
    if (key == "occurrence") {
      r.occurrence = 0;
      return null || f::integer(v, r.occurrence);
    }
    if (key == "kind") {
      r.kind = f::enumOr(v, ItemKind::task);
      return true;
    }
    // A meta value such as the number 5 is not a text, so the whole reminder goes to fromJson,
    // which stores it as "5".
    if (key == "meta") return f::objectField(v, r.meta, MetaMap::fromPlainText);
    return true;  // not kept
  });
  // A reminder without an id gets a new one from fromJson.
  if (!plain || !hasId) return std::nullopt;
  // Most stored reminders need no clock reading here; one missing time, or both, costs a single
  // call.
  if (!createdAt || !updatedAt) {
    const Time readAt = now();
    if (!createdAt) createdAt = readAt;
    if (!updatedAt) updatedAt = readAt;
  }
  r.createdAt = *createdAt;
  r.updatedAt = *updatedAt;
  return r;
}

template <class Fields>
void Reminder::writeFields(Fields& fields) const {
  // The order of these calls is the order of the keys in the stored text, and sync compares
  // digests of that text. Moving a call changes the text of every reminder.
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

// 22 fields are listed in any case and meta makes 23, the largest count.
Json Reminder::toJson() const { return jsonObjectOf(*this, 23); }

}  // namespace mp
