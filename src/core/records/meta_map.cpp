/*
 * Holds text fields as key and value pairs in a list searched from the front, so order is kept and
 * a lookup takes time in proportion to the size. Keys stay unique because insert looks before it
 * appends; fromJson may append directly, while fromPlainText goes through insert. writeFields
 * walks the list as it stands.
 */
#include "core/records/meta_map.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/json/plain_fields.h"

namespace mp {

MetaMap::MetaMap(std::initializer_list<Entry> entries) {
  // With a=1, b=2, a=3 the result is a=3, b=2: the second a overwrites the first in place.
  for (const Entry& e : entries) insert(e.first, e.second);
}

qsizetype MetaMap::indexOf(QStringView key) const {
  for (qsizetype i = 0; i < _entries.size(); ++i)
    if (_entries[i].first == key) return i;
  return -1;
}

QString MetaMap::value(QStringView key, const QString& fallback) const {
  const qsizetype i = indexOf(key);
  return i >= 0 ? _entries[i].second : fallback;
}

void MetaMap::insert(const QString& key, const QString& value) {
  const qsizetype i = indexOf(key);
  if (i >= 0)
    _entries[i].second = value;
  else
    _entries.append({key, value});
}

bool MetaMap::remove(QStringView key) {
  const qsizetype i = indexOf(key);
  if (i < 0) return false;
  _entries.removeAt(i);
  return true;
}

MetaMap MetaMap::fromJson(const Json& json) {
  requireObject(json, "meta");
  MetaMap meta;
  meta._entries.reserve(static_cast<qsizetype>(json.size()));
  // Keys of a JSON object are already unique.
  for (auto it = json.begin(); it != json.end(); ++it)
    meta._entries.append({fromUtf8(it.key()), textFormOf(it.value())});
  return meta;
}

std::optional<MetaMap> MetaMap::fromPlainText(std::string_view text) {
  // Keys repeat from item to item of a kind.
  thread_local RepeatedTexts keys;
  MetaMap meta;
  const bool plain = scanNestedPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    QString value;
    if (!plain_fields::text(v, value)) return false;
    // A repeated key keeps its first place and takes its last value, as parsed.
    meta.insert(keys.get(key), value);
    return true;
  });
  // Drops the partly filled map, so a caller gets the whole map or none.
  if (!plain) return std::nullopt;
  return meta;
}

template <class Fields>
void MetaMap::writeFields(Fields& fields) const {
  for (const Entry& e : _entries) fields.field(toUtf8(e.first), e.second);
}

// The template body is in this file, so a writer type used elsewhere needs its instantiation here
// to link.
template void MetaMap::writeFields(JsonObjectWriter&) const;
template void MetaMap::writeFields(CompactObjectWriter&) const;

Json MetaMap::toJson() const { return jsonObjectOf(*this, static_cast<std::size_t>(_entries.size())); }

}  // namespace mp
