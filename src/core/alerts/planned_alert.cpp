/*
 * Converts one planned alert to and from its stored JSON form. Reading uses two kinds of helper:
 * one throws when a member is absent, the others turn a missing, mistyped or out-of-range value
 * into a fallback, so that a damaged detail does not lose the whole alert.
 */
#include "core/alerts/planned_alert.h"

#include "core/json/json_read.h"
#include "core/json/json_time.h"
#include "core/json/json_write.h"

#include <limits>

namespace mp {

namespace {

const Json& required(const Json& json, const char* key) {
  const Json* v = findField(json, key);
  if (!v) throw JsonFormatError(std::string("planned alert without \"") + key + "\"");
  return *v;
}

QString lenientText(const Json& json, const char* key, const QString& fallback) {
  const Json* v = findField(json, key);
  return v && v->is_string() ? fromUtf8(v->get_ref<const std::string&>()) : fallback;
}

template <class T>
std::optional<T> lenientInteger(const Json& json, const char* key) {
  const Json* v = findField(json, key);
  // A number written with a fraction is no integer to the JSON library, so 5.0 gives none, just as
  // the text "5" does.
  if (!v || !v->is_number_integer()) return std::nullopt;
  // Non-negative numbers are parsed as unsigned and have to be compared as such: a huge one cast
  // to signed first could turn negative and pass as valid. For an int, 3000000000 gives none
  // instead of wrapping.
  if (v->is_number_unsigned()) {
    const auto n = v->get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(n);
  }
  const auto n = v->get<std::int64_t>();
  if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(n);
}

}  // namespace

PlannedAlert PlannedAlert::fromJson(const Json& json) {
  requireObject(json, "planned alert");
  const Json* due = findField(json, "due");
  // Only a real JSON true counts as urgent; the number 1 or the text "true" gives false.
  const Json* urgent = findField(json, "urgent");
  // Read with 64 bits first, since a colour may be stored as a negative number or as a large
  // positive one: -1 and 4294967295 have the same low 32 bits.
  std::optional<Argb> color;
  // Colours written as signed 32-bit numbers keep their bits.
  if (const auto c = lenientInteger<std::int64_t>(json, "color")) color = static_cast<Argb>(*c);
  // The fields are evaluated in the order written, and a missing required one throws before the
  // object exists, so no half-read alert reaches the caller.
  return PlannedAlert{
      .key = textValue(required(json, "key"), "key"),
      .fireAt = timeFromJson(required(json, "fireAt")),
      .kind = readEnum(json, "kind", AlertKind::reminder),
      .refId = textValue(required(json, "refId"), "refId"),
      .title = lenientText(json, "title", {}),
      .subtitle = lenientText(json, "subtitle", {}),
      .due = due ? timeFromJsonLenient(*due) : std::nullopt,
      .profileId = lenientText(json, "profileId", QStringLiteral("p_standard")),
      .offsetMinutes = lenientInteger<int>(json, "offsetMinutes").value_or(0),
      .urgent = urgent && urgent->is_boolean() && urgent->get<bool>(),
      .color = color,
  };
}

Json PlannedAlert::toJson() const {
  JsonObjectWriter w(11);
  w.add("key", jsonText(key))
      .add("fireAt", timeToJson(fireAt))
      .add("kind", jsonEnum(kind))
      .add("refId", jsonText(refId))
      .add("title", jsonText(title))
      .add("subtitle", jsonText(subtitle))
      .add("due", jsonTimeOrNull(due))
      .add("profileId", jsonText(profileId))
      .add("offsetMinutes", offsetMinutes)
      .add("urgent", urgent)
      .add("color", color ? Json(*color) : Json(nullptr));
  return w.take();
}

}  // namespace mp
