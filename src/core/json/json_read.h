#pragma once

#include "core/enum_names.h"
#include "core/json/json.h"
#include "core/time/time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

// Strict readers for stored records. An absent key and JSON null give the
// caller's default; a value of the wrong JSON type throws JsonFormatError, so
// a damaged record fails as a whole instead of being half-read.
namespace mp {

// The value under `key`, or nullptr when the key is absent or null.
const Json* findField(const Json& object, const char* key);

// Throws unless `value` is a JSON object; `what` names it in the message.
const Json& requireObject(const Json& value, const char* what);

// Single values; `what` names the value in the error message.
QString textValue(const Json& value, const char* what);
bool flagValue(const Json& value, const char* what);
// An integer; a real with a fraction, or one out of range, is a format error.
std::int64_t int64Value(const Json& value, const char* what);
// An integer of a narrower type: one beyond its range is clamped to it, so an
// odd stored value never costs the record.
template <std::integral T>
T integerValue(const Json& value, const char* what);
// A number, integers read as reals.
double realValue(const Json& value, const char* what);
// Lenient: any value as text (a text itself, others as their compact JSON: 5 -> "5", true -> "true", null -> "null").
QString textFormOf(const Json& value);

// Fields of an object.
QString readText(const Json& object, const char* key, const QString& fallback = {});
std::optional<QString> readOptionalText(const Json& object, const char* key);
bool readFlag(const Json& object, const char* key, bool fallback);
template <std::integral T>
T readInteger(const Json& object, const char* key, T fallback);
template <std::integral T>
std::optional<T> readOptionalInteger(const Json& object, const char* key);
double readReal(const Json& object, const char* key, double fallback);
// Times are integer milliseconds since the epoch (see json_time.h).
std::optional<Time> readOptionalTime(const Json& object, const char* key);
// A colour as 32-bit ARGB.
std::uint32_t readArgb(const Json& object, const char* key, std::uint32_t fallback);
std::optional<std::uint32_t> readOptionalArgb(const Json& object, const char* key);
// A list whose elements must all be texts.
QStringList readTextList(const Json& object, const char* key);
// A list whose elements must all be integers.
template <std::integral T>
QList<T> readIntegerList(const Json& object, const char* key);
// The list under `key` (empty when absent or null); throws unless it is a list.
const Json& readList(const Json& object, const char* key);

// An enumeration by name; an unknown name or a value that is not a text gives `fallback`.
template <class E>
E readEnum(const Json& object, const char* key, E fallback) {
  const Json* v = findField(object, key);
  if (!v || !v->is_string()) return fallback;
  return enumFromName<E>(v->get_ref<const std::string&>()).value_or(fallback);
}

// A list of records, each element an object read by R::fromJson.
template <class R>
QList<R> readRecordList(const Json& object, const char* key) {
  const Json& list = readList(object, key);
  QList<R> out;
  out.reserve(static_cast<qsizetype>(list.size()));
  for (const Json& element : list) out.append(R::fromJson(requireObject(element, key)));
  return out;
}

[[noreturn]] void throwOutOfRange(const char* what);

template <std::integral T>
T integerValue(const Json& value, const char* what) {
  if constexpr (!std::same_as<T, std::int64_t>) {
    // Whole numbers beyond even 64 bits clamp the same way.
    if (value.is_number_unsigned() && value.template get<std::uint64_t>() >
                                           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::numeric_limits<T>::max();
    if (value.is_number_float()) {
      const double d = value.template get<double>();
      if (d >= 9223372036854775808.0) return std::numeric_limits<T>::max();
      if (d < -9223372036854775808.0) return std::numeric_limits<T>::min();
    }
  }
  const std::int64_t n = int64Value(value, what);
  if constexpr (!std::same_as<T, std::int64_t>) {
    if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (n > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  }
  return static_cast<T>(n);
}

template <std::integral T>
T readInteger(const Json& object, const char* key, T fallback) {
  const Json* v = findField(object, key);
  return v ? integerValue<T>(*v, key) : fallback;
}

template <std::integral T>
std::optional<T> readOptionalInteger(const Json& object, const char* key) {
  const Json* v = findField(object, key);
  if (!v) return std::nullopt;
  return integerValue<T>(*v, key);
}

template <std::integral T>
QList<T> readIntegerList(const Json& object, const char* key) {
  const Json& list = readList(object, key);
  QList<T> out;
  out.reserve(static_cast<qsizetype>(list.size()));
  for (const Json& element : list) out.append(integerValue<T>(element, key));
  return out;
}

}  // namespace mp
