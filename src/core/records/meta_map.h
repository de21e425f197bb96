#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <utility>

namespace mp {

// The free-form text fields a kind's editor keeps on a reminder. Keys keep
// their insertion order so a record written back is byte for byte the one
// another device wrote (sync compares digests of the text).
class MetaMap {
 public:
  using Entry = std::pair<QString, QString>;

  MetaMap() = default;
  MetaMap(std::initializer_list<Entry> entries);

  bool isEmpty() const { return _entries.isEmpty(); }
  qsizetype size() const { return _entries.size(); }
  bool contains(QStringView key) const { return indexOf(key) >= 0; }
  // The value under `key`, or `fallback` when absent.
  QString value(QStringView key, const QString& fallback = {}) const;
  // Replaces the value in place, or appends the key.
  void insert(const QString& key, const QString& value);
  // Whether the key was there.
  bool remove(QStringView key);

  auto begin() const { return _entries.cbegin(); }
  auto end() const { return _entries.cend(); }

  // Lenient: every key and value becomes its text form (5 -> "5", true -> "true",
  // null -> "null"; a list or object -> its compact JSON). Throws unless `json` is an object.
  static MetaMap fromJson(const Json& json);
  // The same map read straight from its object's text when every value is a
  // text (see scanNestedPlainObject); nullopt leaves it to fromJson.
  static std::optional<MetaMap> fromPlainText(std::string_view text);
  // Lists the stored fields in order, for both the JSON tree and its compact text.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;

  bool operator==(const MetaMap&) const = default;

 private:
  qsizetype indexOf(QStringView key) const;

  QList<Entry> _entries;
};

}  // namespace mp
