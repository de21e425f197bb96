#pragma once

#include "core/enum_names.h"
#include "core/json/json.h"
#include "core/json/json_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>

// Writers for stored records: texts as UTF-8, enumerations by name, none as null.
namespace mp {

// Builds an object whose keys the caller adds once each, in order; skips the
// duplicate-key search a keyed insert would do for every field.
class JsonObjectWriter {
 public:
  explicit JsonObjectWriter(std::size_t keys) : _json(Json::object()) {
    _json.get_ref<Json::object_t&>().reserve(keys);
  }
  JsonObjectWriter& add(std::string key, Json value) {
    _json.get_ref<Json::object_t&>().emplace_back(std::move(key), std::move(value));
    return *this;
  }
  Json take() { return std::move(_json); }

 private:
  Json _json;
};

inline Json jsonText(const QString& text) { return Json(toUtf8(text)); }
inline Json jsonTextOrNull(const std::optional<QString>& text) { return text ? jsonText(*text) : Json(nullptr); }
inline Json jsonTimeOrNull(const std::optional<Time>& t) { return t ? timeToJson(*t) : Json(nullptr); }
// Always a JSON real, so 1 is written as 1.0.
inline Json jsonReal(double value) { return Json(value); }

template <class E>
Json jsonEnum(E value) {
  return Json(std::string(enumName(value)));
}

inline Json jsonTextList(const QStringList& texts) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& t : texts) list.push_back(jsonText(t));
  return list;
}

template <class T>
Json jsonNumberList(const QList<T>& values) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(values.size()));
  for (const T& v : values) list.push_back(v);
  return list;
}

// A list of records through their toJson().
template <class R>
Json jsonRecordList(const QList<R>& records) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(records.size()));
  for (const R& r : records) list.push_back(r.toJson());
  return list;
}

}  // namespace mp
