/*
 * Reads a command from JSON, treating a null member like a missing one, and throws for a malformed
 * number, so a caller going through a list decides whether one bad entry stops it.
 */
#include "core/remote/remote_command.h"

#include "core/json/json_values.h"

#include <algorithm>
#include <string>

namespace mp {

namespace {

const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The member of "data" when that object holds it, else the top-level one.
const Json* payload(const Json& object, const char* key) {
  // A null inside "data" falls back too: {"at": 5, "data": {"at": null}} gives 5.
  if (const Json* data = member(object, "data"); data && data->is_object())
    if (const Json* v = member(*data, key)) return v;
  return member(object, key);
}

QString textOf(const Json* value) { return value ? jsonTextForm(*value) : QString(); }

// A missing number is 0, which for "at" means now.
std::int64_t whole(const Json* value, const char* key) {
  if (!value) return 0;
  const auto n = jsonWholeNumber(*value);
  if (!n) throw JsonFormatError(std::string("A command's \"") + key + "\" is not a number.");
  return *n;
}

}  // namespace

RemoteCommand RemoteCommand::fromJson(const Json& object) {
  if (!object.is_object()) throw JsonFormatError("A command is not an object.");
  RemoteCommand command;
  command.id = whole(member(object, "id"), "id");
  command.to = textOf(member(object, "to"));
  command.from = textOf(member(object, "from"));
  command.fromName = textOf(member(object, "fromName"));
  command.action = textOf(payload(object, "action"));
  // Kept unclamped, so whoever acts on it has to check its range before making a Time.
  command.at = whole(payload(object, "at"), "at");
  command.text = textOf(payload(object, "text"));
  command.created =
      Time::fromMs(std::clamp<std::int64_t>(whole(member(object, "created"), "created"), -Time::kMaxMs, Time::kMaxMs));
  // Without a status the default "pending" stays.
  if (const Json* v = member(object, "status")) command.status = jsonTextForm(*v);
  command.result = textOf(member(object, "result"));
  return command;
}

}  // namespace mp
