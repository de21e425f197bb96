#include "core/records/history_entry.h"

#include "core/json/json_read.h"
#include "core/json/json_time.h"
#include "core/json/json_write.h"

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
  Time at = Time::epoch();
  if (const Json* v = findField(json, "at")) {
    const std::optional<Time> t = timeFromJsonLenient(*v);
    if (!t) throw JsonFormatError("\"at\" should be a number of milliseconds");
    at = *t;
  }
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

Json HistoryEntry::toJson() const {
  JsonObjectWriter w(7);
  w.add("id", jsonText(id)).add("at", timeToJson(at)).add("kind", jsonText(kind)).add("title", jsonText(title));
  if (!detail.isEmpty()) w.add("detail", jsonText(detail));
  if (ref) w.add("ref", jsonText(*ref));
  if (!device.isEmpty()) w.add("device", jsonText(device));
  return w.take();
}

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
