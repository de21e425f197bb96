/*
 * Reads and writes the stored form of history entries and turns their kinds into labels. There are
 * two ways in: one scans the text of an element directly and gives up with nullopt on anything
 * unusual, the other works on parsed JSON and has the final say. Both must apply the same
 * defaults, so a change to a fallback in one belongs in the other too.
 */
#include "core/records/history_entry.h"

#include "core/json/json_read.h"
#include "core/json/json_time.h"
#include "core/json/json_write.h"
#include "core/json/plain_object_scan.h"
#include "core/json/repeated_texts.h"

#include <QHash>

namespace mp {

namespace {

QString textOr(const Json& json, const char* key, const QString& fallback) {
  const Json* v = findField(json, key);
  return v ? textFormOf(*v) : fallback;
}

}  // namespace

HistoryEntry HistoryEntry::fromJson(const Json& json) {
  requireObject(json, "history entry");
  // An entry without a time gets the epoch, not the field's default of now(), so it does not look
  // recent.
  Time at = Time::epoch();
  if (const Json* v = findField(json, "at")) {
    const std::optional<Time> t = timeFromJsonLenient(*v);
    if (!t) throw JsonFormatError("\"at\" should be a number of milliseconds");
    at = *t;
  }
  // The time has to be settled first, because a missing id is built from it. That id has a random
  // part, so reading the same text twice gives two different ids.
  const Json* id = findField(json, "id");
  return HistoryEntry{
      .id = id ? textFormOf(*id) : newHistoryId(at),
      .at = at,
      .kind = textOr(json, "kind", QStringLiteral("other")),
      .title = textOr(json, "title", {}),
      .detail = textOr(json, "detail", {}),
      .ref = readOptionalText(json, "ref"),
      .device = textOr(json, "device", {}),
  };
}

std::optional<HistoryEntry> HistoryEntry::fromPlainText(std::string_view text) {
  // Each field's text as it stands, a view without data when absent; a null
  // one is absent, and a repeated key takes its last value, as in fromJson.
  std::string_view id, kind, title, detail, ref, device;
  bool hasAt = false;
  std::int64_t atMs = 0;
  // Returning false ends in nullopt from fromPlainText; true carries on with the next key.
  const auto takeText = [](std::string_view& field, const PlainValue& v) {
    if (v.kind == PlainValue::Kind::null) {
      field = {};
      return true;
    }
    if (v.kind != PlainValue::Kind::text) return false;  // its text form, or a fault: fromJson's to say
    field = v.text;  // never without data: it points into `text`
    return true;
  };
  const bool plain = scanPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    if (key == "at") {
      // Clearing the flag lets a later null undo an earlier number: "at":5 followed by "at":null
      // ends as the epoch.
      if (v.kind == PlainValue::Kind::null) {
        hasAt = false;
        return true;
      }
      if (v.kind != PlainValue::Kind::integer || !Time::msInRange(v.integer)) return false;
      hasAt = true;
      atMs = v.integer;
      return true;
    }
    if (key == "id") return takeText(id, v);
    if (key == "kind") return takeText(kind, v);
    if (key == "title") return takeText(title, v);
    if (key == "detail") return takeText(detail, v);
    if (key == "ref") return takeText(ref, v);
    if (key == "device") return takeText(device, v);
    return true;  // not kept
  });
  if (!plain) return std::nullopt;
  // The data pointer, not the length, tells absent from empty: "ref":"" has a pointer and length
  // 0, so it becomes a present, empty ref, while a missing one becomes nullopt.
  const auto textOf = [](std::string_view field, const QString& fallback) {
    return field.data() ? QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())) : fallback;
  };
  // These live across calls, one pair per thread, so threads reading history at the same time do
  // not share them.
  thread_local RepeatedTexts kinds, devices;
  const Time at = hasAt ? Time::fromMs(atMs) : Time::epoch();
  return HistoryEntry{
      .id = id.data() ? textOf(id, {}) : newHistoryId(at),
      .at = at,
      .kind = kind.data() ? kinds.get(kind) : QStringLiteral("other"),
      .title = textOf(title, {}),
      .detail = textOf(detail, {}),
      .ref = ref.data() ? std::optional<QString>(textOf(ref, {})) : std::nullopt,
      .device = device.data() ? devices.get(device) : QString(),
  };
}

Json HistoryEntry::toJson() const {
  // Four keys are fixed and three optional, 7 at most. An omitted detail or device reads back as
  // empty text, which is what it was; ref is tested for presence instead, so an empty one is still
  // written.
  JsonObjectWriter w(7);
  w.add("id", jsonText(id)).add("at", timeToJson(at)).add("kind", jsonText(kind)).add("title", jsonText(title));
  if (!detail.isEmpty()) w.add("detail", jsonText(detail));
  if (ref) w.add("ref", jsonText(*ref));
  if (!device.isEmpty()) w.add("device", jsonText(device));
  return w.take();
}

// The table is built on the first call and then only looked up. A kind missing from it, "cleared"
// among them, gets the same label as "other".
QString HistoryKinds::verb(const QString& kind) {
  static const QHash<QString, QString> labels{
      {QStringLiteral("done"), QStringLiteral("Done")},
      {QStringLiteral("undone"), QStringLiteral("Marked not done")},
      {QStringLiteral("added"), QStringLiteral("Added")},
      {QStringLiteral("edited"), QStringLiteral("Changed")},
      {QStringLiteral("deleted"), QStringLiteral("Deleted")},
      {QStringLiteral("restored"), QStringLiteral("Restored")},
      {QStringLiteral("alert"), QStringLiteral("Alert")},
      {QStringLiteral("missed"), QStringLiteral("Missed alert")},
      {QStringLiteral("snoozed"), QStringLiteral("Snoozed")},
      {QStringLiteral("taken"), QStringLiteral("Taken")},
      {QStringLiteral("skipped"), QStringLiteral("Skipped")},
      {QStringLiteral("note-added"), QStringLiteral("New note")},
      {QStringLiteral("note-edited"), QStringLiteral("Note edited")},
      {QStringLiteral("note-deleted"), QStringLiteral("Note deleted")},
      {QStringLiteral("note-restored"), QStringLiteral("Note restored")},
      {QStringLiteral("event-added"), QStringLiteral("Event added")},
      {QStringLiteral("event-edited"), QStringLiteral("Event changed")},
      {QStringLiteral("event-deleted"), QStringLiteral("Event deleted")},
      {QStringLiteral("calendar"), QStringLiteral("Calendar")},
      {QStringLiteral("email"), QStringLiteral("Email")},
      {QStringLiteral("phone"), QStringLiteral("Phone")},
      {QStringLiteral("spoke"), QStringLiteral("Read out")},
      {QStringLiteral("power"), QStringLiteral("Power")},
      {QStringLiteral("ai"), QStringLiteral("Asked Pindle AI")},
      {QStringLiteral("sync"), QStringLiteral("Sync")},
      {QStringLiteral("other"), QStringLiteral("Activity")},
  };
  return labels.value(kind, QStringLiteral("Activity"));
}

}  // namespace mp
