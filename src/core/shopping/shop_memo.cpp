/*
 * Keeps what is remembered about item names in a vector, with a hash from key to vector position
 * for lookup. Appending extends both, and eviction rebuilds the hash because positions shift.
 * Saving writes one JSON member per key, and reading appends the members one after another,
 * leaving out those that do not fit.
 */
#include "core/shopping/shop_memo.h"

#include "core/json/json_values.h"

#include <algorithm>
#include <numeric>

namespace mp {

namespace {

// Missing and null both give no value, leaving the default to the caller; any other value that is
// not a whole number throws.
std::optional<std::int64_t> numberMember(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  const std::optional<std::int64_t> n = jsonWholeNumber(*it);
  if (!n) throw JsonFormatError(std::string("remembered item \"") + key + "\" is not a number");
  return n;
}

}  // namespace

Json ShopMemo::toJson() const {
  Json j = Json::object();
  j["n"] = toUtf8(name);
  j["cat"] = toUtf8(cat);
  j["c"] = uses;
  j["t"] = lastUsed;
  return j;
}

ShopMemo ShopMemo::fromJson(const Json& json) {
  ShopMemo memo;
  if (const auto n = json.find("n"); n != json.end()) memo.name = jsonTextForm(*n);
  if (const auto cat = json.find("cat"); cat != json.end() && !cat->is_null()) memo.cat = jsonTextForm(*cat);
  // An entry without a count is taken as used once, and one without a time as used at the epoch,
  // so it is among the first to be evicted.
  memo.uses = numberMember(json, "c").value_or(1);
  memo.lastUsed = numberMember(json, "t").value_or(0);
  return memo;
}

ShopMemo* ShopMemory::find(const QString& key) {
  const auto it = _index.constFind(key);
  // The pointer goes into the vector: append, evictOldest and clear can invalidate it.
  return it == _index.cend() ? nullptr : &_entries[*it].second;
}

const ShopMemo* ShopMemory::find(const QString& key) const {
  // Shares the lookup above; casting const away is harmless here because that overload modifies
  // nothing.
  return const_cast<ShopMemory*>(this)->find(key);
}

ShopMemo& ShopMemory::append(const QString& key, ShopMemo memo) {
  // The size before the append is the new entry's position, so this must come before emplace_back.
  _index.insert(key, _entries.size());
  _entries.emplace_back(key, std::move(memo));
  return _entries.back().second;
}

void ShopMemory::evictOldest(std::size_t limit) {
  if (_entries.size() <= limit) return;
  std::vector<std::size_t> byAge(_entries.size());
  std::iota(byAge.begin(), byAge.end(), std::size_t{0});
  // Sorts positions, not entries, oldest first. Being stable, it drops the earlier inserted of two
  // entries with the same lastUsed.
  std::stable_sort(byAge.begin(), byAge.end(),
                   [&](std::size_t a, std::size_t b) { return _entries[a].second.lastUsed < _entries[b].second.lastUsed; });
  std::vector<bool> evicted(_entries.size(), false);
  // With 5 entries and a limit of 3, the first 2 positions in byAge are marked.
  for (std::size_t i = 0; i < _entries.size() - limit; ++i) evicted[byAge[i]] = true;
  std::vector<Entry> kept;
  kept.reserve(limit);
  // Walking in the original order keeps the survivors in insertion order.
  for (std::size_t i = 0; i < _entries.size(); ++i)
    if (!evicted[i]) kept.push_back(std::move(_entries[i]));
  _entries = std::move(kept);
  // The stored positions are stale once entries have moved, and find would return the wrong memo
  // without this.
  _reindex();
}

void ShopMemory::clear() {
  _entries.clear();
  _index.clear();
}

void ShopMemory::_reindex() {
  _index.clear();
  for (std::size_t i = 0; i < _entries.size(); ++i) _index.insert(_entries[i].first, i);
}

Json ShopMemory::toJson() const {
  Json j = Json::object();
  for (const auto& [key, memo] : _entries) j[toUtf8(key)] = memo.toJson();
  return j;
}

ShopMemory ShopMemory::fromJson(const Json& json) {
  ShopMemory memory;
  if (!json.is_object()) return memory;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_object()) continue;
    try {
      memory.append(fromUtf8(key), ShopMemo::fromJson(value));
    } catch (const JsonFormatError&) {
      // One entry that does not fit is skipped; the rest of the memory stays.
    }
  }
  return memory;
}

}  // namespace mp
