#pragma once

#include "core/enum_names.h"
#include "core/json/plain_object_scan.h"
#include "core/json/repeated_texts.h"
#include "core/time/time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>

// Field readers for records read straight from their stored text (see
// scanNestedPlainObject), each taking a value exactly as the matching reader
// of json_read.h takes its parsed form. Each returns false where that reader
// would throw or read the value another way: the record then goes to fromJson,
// which decides. A null value is the caller's: json_read reads it as absent.
namespace mp::plain_fields {

inline QString textOf(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// As textValue.
inline bool text(const PlainValue& v, QString& out) {
  if (v.kind != PlainValue::Kind::text) return false;
  out = textOf(v.text);
  return true;
}

// As textValue, sharing the text with other records read on this thread.
inline bool sharedText(const PlainValue& v, QString& out, RepeatedTexts& shared) {
  if (v.kind != PlainValue::Kind::text) return false;
  out = shared.get(v.text);
  return true;
}

// As flagValue.
inline bool flag(const PlainValue& v, bool& out) {
  if (v.kind != PlainValue::Kind::boolean) return false;
  out = v.flag;
  return true;
}

// As integerValue: a narrower type clamps.
template <std::integral T>
bool integer(const PlainValue& v, T& out) {
  if (v.kind != PlainValue::Kind::integer) return false;
  if constexpr (std::same_as<T, std::int64_t>) {
    out = v.integer;
  } else {
    if (v.integer < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
      out = std::numeric_limits<T>::min();
    else if (v.integer > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
      out = std::numeric_limits<T>::max();
    else
      out = static_cast<T>(v.integer);
  }
  return true;
}

// As timeFromJson.
inline bool time(const PlainValue& v, Time& out) {
  if (v.kind != PlainValue::Kind::integer || !Time::msInRange(v.integer)) return false;
  out = Time::fromMs(v.integer);
  return true;
}

// As readOptionalArgb: the low 32 bits.
inline bool argb(const PlainValue& v, std::uint32_t& out) {
  if (v.kind != PlainValue::Kind::integer) return false;
  out = static_cast<std::uint32_t>(v.integer);
  return true;
}

// As readEnum: never fails; anything but a known name gives `fallback`.
template <class E>
E enumOr(const PlainValue& v, E fallback) {
  if (v.kind != PlainValue::Kind::text) return fallback;
  return enumFromName<E>(v.text).value_or(fallback);
}

// As readTextList.
inline bool textList(const PlainValue& v, QStringList& out, RepeatedTexts& shared) {
  if (v.kind != PlainValue::Kind::array) return false;
  out.clear();
  return scanPlainArray(v.text, [&](const PlainValue& e) {
    QString t;
    if (!sharedText(e, t, shared)) return false;
    out.append(std::move(t));
    return true;
  });
}

// As readIntegerList.
template <std::integral T>
bool integerList(const PlainValue& v, QList<T>& out) {
  if (v.kind != PlainValue::Kind::array) return false;
  out.clear();
  return scanPlainArray(v.text, [&](const PlainValue& e) {
    T n{};
    if (!integer(e, n)) return false;
    out.append(n);
    return true;
  });
}

// As readIntegerList, keeping each number's first place only.
template <std::integral T>
bool distinctIntegerList(const PlainValue& v, QList<T>& out) {
  QList<T> all;
  if (!integerList(v, all)) return false;
  out.clear();
  std::unordered_set<T> seen;
  for (T n : all)
    if (seen.insert(n).second) out.append(n);
  return true;
}

// As readRecordList<R>: each element an object that `read(text, record)` reads.
template <class R, class Read>
bool recordList(const PlainValue& v, QList<R>& out, Read&& read) {
  if (v.kind != PlainValue::Kind::array) return false;
  out.clear();
  return scanPlainArray(v.text, [&](const PlainValue& e) {
    if (e.kind != PlainValue::Kind::object) return false;
    std::optional<R> record = read(e.text);
    if (!record) return false;
    out.append(std::move(*record));
    return true;
  });
}

// Members of a record, each reset first, so that a repeated key takes its
// last value and a null one reads as absent.
inline bool textField(const PlainValue& v, QString& field, const QString& fallback = {}) {
  field = fallback;
  return v.kind == PlainValue::Kind::null || text(v, field);
}

inline bool flagField(const PlainValue& v, bool& field) {
  field = false;
  return v.kind == PlainValue::Kind::null || flag(v, field);
}

inline bool optionalTimeField(const PlainValue& v, std::optional<Time>& field) {
  field.reset();
  return v.kind == PlainValue::Kind::null || time(v, field.emplace());
}

// An object member read by `read(text)`; null reads as R().
template <class R, class Read>
bool objectField(const PlainValue& v, R& field, Read&& read) {
  field = R();
  if (v.kind == PlainValue::Kind::null) return true;
  if (v.kind != PlainValue::Kind::object) return false;
  std::optional<R> record = read(v.text);
  if (!record) return false;
  field = std::move(*record);
  return true;
}

}  // namespace mp::plain_fields
