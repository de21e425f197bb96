/*
 * Converts a shopping item to and from JSON. Reading goes through small helpers that treat a null
 * member like a missing one and differ in strictness: name, quantity and note are taken in their
 * text form, while id, category and time stamps throw when they have the wrong type. Writing
 * leaves out empty optional members, which read back as empty.
 */
#include "core/shopping/shop_item.h"

#include "core/json/json_time.h"
#include "core/json/json_values.h"
#include "core/shopping/shop_category_guess.h"

namespace mp {

namespace {

// The pointer refers into `json`, so it is valid only as long as that object lives unchanged.
const Json* member(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

QString textMember(const Json& json, const char* key) {
  const Json* value = member(json, key);
  return value ? jsonTextForm(*value) : QString();
}

std::optional<QString> strictText(const Json& json, const char* key) {
  const Json* value = member(json, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw JsonFormatError(std::string("shopping item \"") + key + "\" is not text");
  return fromUtf8(value->get_ref<const std::string&>());
}

std::optional<Time> timeMember(const Json& json, const char* key) {
  const Json* value = member(json, key);
  if (!value) return std::nullopt;
  const std::optional<Time> t = timeFromJsonLenient(*value);
  if (!t) throw JsonFormatError(std::string("shopping item \"") + key + "\" is not a time");
  return t;
}

}  // namespace

Json ShopItem::toJson() const {
  Json j = Json::object();
  j["id"] = toUtf8(id);
  j["name"] = toUtf8(name);
  if (!qty.isEmpty()) j["qty"] = toUtf8(qty);
  j["cat"] = toUtf8(cat);
  if (!note.isEmpty()) j["note"] = toUtf8(note);
  j["done"] = done;
  if (doneAt) j["doneAt"] = timeToJson(*doneAt);
  j["addedAt"] = timeToJson(addedAt);
  j["updatedAt"] = timeToJson(updatedAt);
  return j;
}

ShopItem ShopItem::fromJson(const Json& json) {
  if (!json.is_object()) throw JsonFormatError("shopping item is not an object");
  ShopItem item;
  // Without an id the item keeps the one newId() gave it on construction.
  if (auto id = strictText(json, "id")) item.id = *id;
  item.name = textMember(json, "name");
  item.qty = textMember(json, "qty");
  item.note = textMember(json, "note");
  const std::optional<QString> cat = strictText(json, "cat");
  // Needs item.name, so the name must be read first. An empty "cat" that is present is kept and
  // not guessed.
  item.cat = cat ? *cat : guessShopCategory(item.name);
  const auto done = json.find("done");
  // Anything but a JSON true, such as 1 or "true", counts as not ticked.
  item.done = done != json.end() && done->is_boolean() && done->get<bool>();
  item.doneAt = timeMember(json, "doneAt");
  // A missing stamp becomes the epoch, which makes the item older than others with a later stamp.
  item.addedAt = timeMember(json, "addedAt").value_or(Time::epoch());
  item.updatedAt = timeMember(json, "updatedAt").value_or(Time::epoch());
  return item;
}

}  // namespace mp
