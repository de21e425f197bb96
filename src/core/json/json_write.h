#pragma once

#include "core/enum_names.h"
#include "core/json/compact_json_writer.h"
#include "core/json/json.h"
#include "core/json/json_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Writers for stored records: texts as UTF-8, enumerations by name, none as null.
//
// A record may list its fields once, in stored order, in a member
//   template <class Fields> void writeFields(Fields& fields) const;
// calling fields.field(key, value) for each; from that one list it gets both its
// JSON tree (jsonObjectOf) and its compact text (writeJsonObject on a
// CompactJsonWriter), which are then the same byte for byte. Values map to JSON
// by their C++ type: QString and enumerations to texts, Time to integer
// milliseconds, std::optional to null when empty, QList to an array, any other
// class to the object its own writeFields (or toJson) gives.
namespace mp {

template <class Out, class V>
void writeJsonValue(Out& out, const V& value);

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
  template <class V>
  JsonObjectWriter& field(std::string_view key, const V& value);
  Json take() { return std::move(_json); }

 private:
  Json _json;
};

// One value of a tree being built.
class JsonSlot {
 public:
  explicit JsonSlot(Json& slot) : _slot(slot) {}

  void text(const QString& text) { _slot = toUtf8(text); }
  void text(std::string_view text) { _slot = std::string(text); }
  void integer(std::int64_t value) { _slot = value; }
  void integer(std::uint64_t value) { _slot = value; }
  void real(double value) { _slot = value; }
  void boolean(bool value) { _slot = value; }
  void null() { _slot = nullptr; }
  void assign(Json value) { _slot = std::move(value); }
  Json& json() { return _slot; }

 private:
  Json& _slot;
};

// The fields of one object written as compact text; finish() closes it.
class CompactObjectWriter {
 public:
  explicit CompactObjectWriter(CompactJsonWriter& out) : _out(out) { _out.punctuation('{'); }

  template <class V>
  CompactObjectWriter& field(std::string_view key, const V& value) {
    if (!_first) _out.punctuation(',');
    _first = false;
    _out.text(key);
    _out.punctuation(':');
    writeJsonValue(_out, value);
    return *this;
  }
  void finish() { _out.punctuation('}'); }

 private:
  CompactJsonWriter& _out;
  bool _first = true;
};

template <class R>
concept ListsJsonFields = requires(const R& record, JsonObjectWriter& fields) { record.writeFields(fields); };

// The tree of a record that lists its fields.
template <ListsJsonFields R>
Json jsonObjectOf(const R& record, std::size_t keys) {
  JsonObjectWriter fields(keys);
  record.writeFields(fields);
  return fields.take();
}

template <class R>
void writeJsonObject(JsonSlot& out, const R& record) {
  out.assign(record.toJson());
}

// The compact text of a record, straight from its fields when it lists them.
template <class R>
void writeJsonObject(CompactJsonWriter& out, const R& record) {
  if constexpr (ListsJsonFields<R>) {
    CompactObjectWriter fields(out);
    record.writeFields(fields);
    fields.finish();
  } else {
    out.value(record.toJson());
  }
}

template <class List>
void writeJsonArray(JsonSlot& out, const List& items) {
  Json& json = out.json();
  json = Json::array();
  auto& elements = json.get_ref<Json::array_t&>();
  elements.reserve(static_cast<std::size_t>(items.size()));
  for (const auto& item : items) {
    JsonSlot element(elements.emplace_back());
    writeJsonValue(element, item);
  }
}

template <class List>
void writeJsonArray(CompactJsonWriter& out, const List& items) {
  out.punctuation('[');
  bool first = true;
  for (const auto& item : items) {
    if (!first) out.punctuation(',');
    first = false;
    writeJsonValue(out, item);
  }
  out.punctuation(']');
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsQList : std::false_type {};
template <class T>
struct IsQList<QList<T>> : std::true_type {};

template <class Out, class V>
void writeJsonValue(Out& out, const V& value) {
  if constexpr (std::is_same_v<V, bool>)
    out.boolean(value);
  else if constexpr (std::is_enum_v<V>)
    out.text(enumName(value));
  else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>)
    out.integer(static_cast<std::int64_t>(value));
  else if constexpr (std::is_integral_v<V>)
    out.integer(static_cast<std::uint64_t>(value));
  else if constexpr (std::is_floating_point_v<V>)
    out.real(value);
  else if constexpr (std::is_same_v<V, QString>)
    out.text(value);
  else if constexpr (std::is_same_v<V, Time>)
    out.integer(value.ms());
  else if constexpr (IsOptional<V>::value) {
    if (value)
      writeJsonValue(out, *value);
    else
      out.null();
  } else if constexpr (IsQList<V>::value)
    writeJsonArray(out, value);
  else
    writeJsonObject(out, value);
}

template <class V>
JsonObjectWriter& JsonObjectWriter::field(std::string_view key, const V& value) {
  JsonSlot slot(_json.get_ref<Json::object_t&>().emplace_back(std::string(key), nullptr).second);
  writeJsonValue(slot, value);
  return *this;
}

inline Json jsonText(const QString& text) { return Json(toUtf8(text)); }
inline Json jsonTextOrNull(const std::optional<QString>& text) { return text ? jsonText(*text) : Json(nullptr); }
inline Json jsonTimeOrNull(const std::optional<Time>& t) { return t ? timeToJson(*t) : Json(nullptr); }
// Always a JSON real, so 1 is written as 1.0.
inline Json jsonReal(double value) { return Json(value); }

template <class E>
Json jsonEnum(E value) {
  return Json(std::string(enumName(value)));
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
