/*
 * Turns parsed JSON into typed values and throws JsonFormatError, naming the field, when a value
 * has the wrong type. Field readers start from findField, which folds absent and null into
 * nullptr, and pass what they find to a single-value converter. Null therefore counts as missing
 * only for a field: a null inside a text list reaches textValue and throws.
 */
#include "core/json/json_read.h"

#include "core/json/json_time.h"

#include <cmath>
#include <string>

namespace mp {

namespace {

[[noreturn]] void fail(const char* what, const char* expected) {
  throw JsonFormatError(std::string("\"") + what + "\" should be " + expected);
}

// Static, so that readList can return a reference that outlives the call when there is no list.
const Json& emptyList() {
  static const Json empty = Json::array();
  return empty;
}

}  // namespace

void throwOutOfRange(const char* what) { throw JsonFormatError(std::string("\"") + what + "\" is out of range"); }

// The pointer leads into `object` and holds only while that lives unchanged. A value that is not
// an object has no fields to find, so it gives nullptr instead of throwing; requireObject is the
// check for that.
const Json* findField(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json& requireObject(const Json& value, const char* what) {
  if (!value.is_object()) fail(what, "an object");
  return value;
}

QString textValue(const Json& value, const char* what) {
  if (!value.is_string()) fail(what, "text");
  return fromUtf8(value.get_ref<const std::string&>());
}

bool flagValue(const Json& value, const char* what) {
  if (!value.is_boolean()) fail(what, "true or false");
  return value.get<bool>();
}

std::int64_t int64Value(const Json& value, const char* what) {
  // Tested first because the library's is_number_integer() is also true for unsigned numbers; 2^63
  // would otherwise turn negative instead of throwing.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) throwOutOfRange(what);
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 5.0 reads as 5 and 5.5 throws. Infinity equals its own truncation, so it needs the separate
    // finite check.
    if (!std::isfinite(d) || d != std::trunc(d)) fail(what, "a whole number");
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) throwOutOfRange(what);
    return static_cast<std::int64_t>(d);
  }
  fail(what, "a whole number");
}

double realValue(const Json& value, const char* what) {
  if (!value.is_number()) fail(what, "a number");
  return value.get<double>();
}

QString textFormOf(const Json& value) {
  // Taken directly, because dumpCompact would add quotes and escapes.
  if (value.is_string()) return fromUtf8(value.get_ref<const std::string&>());
  return fromUtf8(dumpCompact(value));
}

QString readText(const Json& object, const char* key, const QString& fallback) {
  const Json* v = findField(object, key);
  return v ? textValue(*v, key) : fallback;
}

std::optional<QString> readOptionalText(const Json& object, const char* key) {
  const Json* v = findField(object, key);
  if (!v) return std::nullopt;
  return textValue(*v, key);
}

bool readFlag(const Json& object, const char* key, bool fallback) {
  const Json* v = findField(object, key);
  return v ? flagValue(*v, key) : fallback;
}

double readReal(const Json& object, const char* key, double fallback) {
  const Json* v = findField(object, key);
  return v ? realValue(*v, key) : fallback;
}

std::optional<Time> readOptionalTime(const Json& object, const char* key) {
  const Json* v = findField(object, key);
  if (!v) return std::nullopt;
  try {
    // timeFromJson is not given the key, so its error is rethrown with the key in front.
    return timeFromJson(*v);
  } catch (const JsonFormatError& e) {
    throw JsonFormatError(std::string("\"") + key + "\": " + e.what());
  }
}

std::uint32_t readArgb(const Json& object, const char* key, std::uint32_t fallback) {
  return readOptionalArgb(object, key).value_or(fallback);
}

// Only the low 32 bits are kept: -1 and 4294967295 both give 0xFFFFFFFF, and 4294967296 gives 0.
std::optional<std::uint32_t> readOptionalArgb(const Json& object, const char* key) {
  const Json* v = findField(object, key);
  if (!v) return std::nullopt;
  // Colours written as signed 32-bit numbers keep their bits.
  return static_cast<std::uint32_t>(int64Value(*v, key));
}

// The result refers into `object` or to the shared empty list, so `object` must outlive its use.
const Json& readList(const Json& object, const char* key) {
  const Json* v = findField(object, key);
  if (!v) return emptyList();
  if (!v->is_array()) fail(key, "a list");
  return *v;
}

QStringList readTextList(const Json& object, const char* key) {
  const Json& list = readList(object, key);
  QStringList out;
  out.reserve(static_cast<qsizetype>(list.size()));
  for (const Json& element : list) out.append(textValue(element, key));
  return out;
}

}  // namespace mp
