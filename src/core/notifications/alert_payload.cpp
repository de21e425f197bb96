/*
 * Turns an alert into the JSON that travels with its toast, and reads that text back when the
 * toast is activated. The reader takes more than the writer produces: a text that does not start
 * with "{" becomes a bare key with defaults for the rest, and absent fields keep their defaults. A
 * title, body, profile or snooze list of the wrong type rejects the whole payload.
 */
#include "core/notifications/alert_payload.h"

#include "core/alerts/active_alert.h"
#include "core/json/json_values.h"
#include "core/notifications/toast_text.h"

namespace mp {

AlertPayload AlertPayload::of(const ActiveAlert& alert, const QList<std::int64_t>& snooze) {
  return {.key = alert.alert.key,
          .title = alert.alert.title,
          .body = toastBody(alert.alert),
          .profile = alert.profile.toJson(),
          .urgent = alert.alert.urgent,
          .snooze = snooze};
}

Json AlertPayload::toJson() const {
  Json json = Json::object();
  json["k"] = toUtf8(key);
  json["t"] = toUtf8(title);
  json["b"] = toUtf8(body);
  // A missing profile is written as {}, so parse() gives it back as an empty object and not as
  // none.
  json["p"] = profile.value_or(Json::object());
  if (urgent) json["u"] = true;
  json["z"] = Json::array();
  for (const auto minutes : snooze) json["z"].push_back(minutes);
  return json;
}

std::optional<AlertPayload> AlertPayload::parse(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  if (!text.startsWith(QLatin1Char('{'))) return AlertPayload{.key = text};
  const Json json = parseJson(toUtf8(text));
  if (!json.is_object()) return std::nullopt;
  AlertPayload payload;
  // None means a wrong type and rejects the payload; a missing or null field is just an empty
  // text.
  auto textOf = [&json](const char* name) -> std::optional<QString> {
    const auto it = json.find(name);
    if (it == json.end() || it->is_null()) return QString();
    if (!it->is_string()) return std::nullopt;
    return fromUtf8(it->get_ref<const std::string&>());
  };
  if (const auto it = json.find("k"); it != json.end()) payload.key = jsonTextForm(*it);
  const auto title = textOf("t"), body = textOf("b");
  if (!title || !body) return std::nullopt;
  payload.title = *title;
  payload.body = *body;
  if (const auto it = json.find("p"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) return std::nullopt;
    payload.profile = *it;
  }
  // Any value but a true flag counts as not urgent; it does not reject the payload.
  if (const auto it = json.find("u"); it != json.end()) payload.urgent = it->is_boolean() && it->get<bool>();
  if (const auto it = json.find("z"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) return std::nullopt;
    // The list starts out as 10 and 60, so it is emptied before filling: [] gives no choices,
    // while a missing or null "z" leaves the two defaults.
    payload.snooze.clear();
    for (const auto& element : *it) {
      const auto minutes = jsonWholeNumber(element);
      if (!minutes) return std::nullopt;
      payload.snooze.append(*minutes);
    }
  }
  return payload;
}

}  // namespace mp
