/*
 * Reads and writes the alert state as one JSON document. Loading starts from an empty state and
 * takes each member on its own, so a damaged one does not cost the others. Saving writes every
 * member, also when it is empty.
 */
#include "core/alerts/alert_state.h"

#include "core/json/json_write.h"
#include "core/json/stored_list.h"

#include <cstdint>

namespace mp {

namespace {

const Json* member(const Json& document, const char* key) {
  const auto it = document.find(key);
  return it == document.end() ? nullptr : &*it;
}

}  // namespace

AlertState AlertState::fromJson(const Json& document) {
  AlertState state;
  if (!document.is_object()) return state;
  if (const Json* fired = member(document, "fired"); fired && fired->is_object()) {
    for (const auto& [key, value] : fired->items()) {
      if (!value.is_number_integer()) continue;
      // Such a value does not fit the signed type read below, so the entry is dropped rather than
      // kept with a wrapped, negative time.
      if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) continue;
      state.fired.emplace(fromUtf8(key), value.get<std::int64_t>());
    }
  }
  if (const Json* snoozed = member(document, "snoozed"))
    readStoredList<PlannedAlert>(*snoozed, "snoozed alert", [&](PlannedAlert a) { state.snoozed.append(std::move(a)); });
  if (const Json* done = member(document, "doneOcc"); done && done->is_array()) {
    for (const Json& key : *done)
      if (key.is_string()) state.doneOcc.insert(fromUtf8(key.get_ref<const std::string&>()));
  }
  return state;
}

Json AlertState::toJson() const {
  Json firedJson = Json::object();
  // Appending to the object's own storage skips the search for an equal key; the keys come from a
  // map, so they are already unique.
  for (const auto& [key, ms] : fired) firedJson.get_ref<Json::object_t&>().emplace_back(toUtf8(key), ms);
  Json snoozedJson = jsonRecordList(snoozed);
  Json doneJson = Json::array();
  for (const QString& key : doneOcc) doneJson.push_back(jsonText(key));
  JsonObjectWriter w(3);
  w.add("fired", std::move(firedJson)).add("snoozed", std::move(snoozedJson)).add("doneOcc", std::move(doneJson));
  return w.take();
}

}  // namespace mp
