/*
 * Turns one entry of the account server's device list into a RemoteDevice and answers simple
 * questions about it. Parsing starts from the struct's defaults and overwrites only what the entry
 * supplies, so odd input gives a usable device rather than an error. The power timer is kept as
 * the raw number and judged against the clock when asked.
 */
#include "core/remote/remote_device.h"

#include "core/json/json_values.h"
#include "core/time/clock.h"

#include <algorithm>

namespace mp {

// build: on its own: remote_command.cpp beside it has a member() of its own.
namespace {

// A JSON null counts as missing, so callers test a single pointer.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::int64_t wholeOr(const Json* value, std::int64_t fallback) {
  if (!value) return fallback;
  return jsonWholeNumber(*value).value_or(fallback);
}

}  // namespace

bool RemoteDevice::isPc() const {
  return platform == u"windows" || platform == u"macos" || platform == u"linux";
}

bool RemoteDevice::isPhone() const { return platform == u"android" || platform == u"ios"; }

std::optional<Time> RemoteDevice::timer() const {
  // Zero and negatives leave here, so only the upper bound needs capping below.
  if (powerAt <= 0) return std::nullopt;
  const Time at = Time::fromMs(std::min(powerAt, Time::kMaxMs));
  if (at <= now()) return std::nullopt;
  return at;
}

RemoteDevice RemoteDevice::fromJson(const Json& object) {
  RemoteDevice device;
  if (!object.is_object()) return device;
  if (const Json* v = member(object, "id")) device.id = jsonTextForm(*v);
  if (const Json* v = member(object, "name")) device.name = jsonTextForm(*v);
  if (const Json* v = member(object, "platform")) device.platform = jsonTextForm(*v);
  if (const Json* v = member(object, "can"); v && v->is_array())
    for (const Json& action : *v) device.can.append(jsonTextForm(action));
  // Only a literal false clears `allow`, while `online` and `self` need a literal true: a 1 leaves
  // both false.
  if (const Json* v = member(object, "allow")) device.allow = *v != false;
  if (const Json* v = member(object, "online")) device.online = *v == true;
  if (const Json* v = member(object, "self")) device.self = *v == true;
  const std::int64_t seen = std::clamp<std::int64_t>(wholeOr(member(object, "lastSeen"), 0), -Time::kMaxMs, Time::kMaxMs);
  device.lastSeen = Time::fromMs(seen);
  if (const Json* state = member(object, "state"); state && state->is_object()) {
    device.powerAt = wholeOr(member(*state, "powerAt"), 0);
    if (const Json* v = member(*state, "powerAction")) device.powerAction = jsonTextForm(*v);
  }
  return device;
}

}  // namespace mp
