/*
 * Turns the sync service's JSON answer into lists of Google accounts and calendars. The list
 * parser hands each object to the parser of its entry type, and small field readers decide how
 * strict to be: account numbers are required and an optional text of the wrong type is an error,
 * while flags and other texts fall back. Nothing here catches those errors, so one bad entry fails
 * the whole list.
 */
#include "core/google_calendars/google_calendar_list.h"

#include "core/json/json_values.h"

namespace mp {

namespace {

std::int64_t requiredNumber(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number())
    throw JsonFormatError(std::string("The sync service sent a calendar entry without a numeric \"") + key + "\".");
  // A number for which jsonWholeNumber has no value becomes 0 instead of an error.
  return jsonWholeNumber(*it).value_or(0);
}

std::optional<QString> optionalText(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw JsonFormatError(std::string("The sync service sent a calendar entry whose \"") + key + "\" is not a text.");
  return fromUtf8(it->get_ref<const std::string&>());
}

QString textForm(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it == json.end() ? QString() : jsonTextForm(*it);
}

bool isTrue(const Json& json, const char* key) {
  const auto it = json.find(key);
  // Only a JSON true counts; 1 or "true" reads as false.
  return it != json.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

GoogleAccount GoogleAccount::fromJson(const Json& json) {
  return {.id = requiredNumber(json, "id"),
          .email = textForm(json, "email"),
          .error = optionalText(json, "error"),
          .canEdit = isTrue(json, "canEdit")};
}

GoogleCalendar GoogleCalendar::fromJson(const Json& json) {
  GoogleCalendar calendar{.account = requiredNumber(json, "account"), .id = textForm(json, "id")};
  // The id stands in only when the key is absent; an empty name is kept.
  calendar.name = json.contains("name") ? textForm(json, "name") : calendar.id;
  calendar.color = googleCalendarColor(textForm(json, "color"));
  calendar.primary = isTrue(json, "primary");
  calendar.shared = isTrue(json, "shared");
  calendar.feed = optionalText(json, "feed");
  return calendar;
}

GoogleCalendarList GoogleCalendarList::fromJson(const Json& json) {
  GoogleCalendarList list;
  // A missing or wrongly typed array leaves the list empty, and elements that are not objects are
  // skipped.
  if (const auto it = json.find("accounts"); it != json.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (element.is_object()) list.accounts.append(GoogleAccount::fromJson(element));
    }
  }
  if (const auto it = json.find("calendars"); it != json.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (element.is_object()) list.calendars.append(GoogleCalendar::fromJson(element));
    }
  }
  return list;
}

quint32 googleCalendarColor(const QString& text) {
  QString rest = text;
  // Takes out the first '#' wherever it stands, so six digits without one are accepted too.
  if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0) rest.remove(hash, 1);
  if (rest.size() != 6) return 0xFF4DABF7;
  quint32 value = 0;
  for (const QChar c : rest) {
    const int digit = int(QStringLiteral("0123456789abcdef").indexOf(c.toLower()));
    if (c.unicode() > 0x7f || digit < 0) return 0xFF4DABF7;
    // Each digit shifts the earlier ones up by four bits: "ff" goes 15, then 15 * 16 + 15 = 255.
    // The opaque alpha byte is added after the loop.
    value = value * 16 + quint32(digit);
  }
  return 0xFF000000u + value;
}

}  // namespace mp
