/*
 * Converts the habit record to and from JSON and keeps it from growing without limit. Reading goes
 * through small helpers that treat a null member like an absent one and supply a default; a number
 * of the wrong kind throws JsonFormatError, which passes through the nested fromJson calls and
 * abandons the whole record. Writing leaves out several members that hold their default, relying
 * on reading to restore them.
 */
#include "core/habits/habit_data.h"

#include "core/json/json_time.h"
#include "core/json/json_values.h"
#include "core/json/json_write.h"

#include <QSet>

#include <algorithm>

namespace mp {

namespace {

// A member that is absent or null.
const Json* member(const Json& json, const char* key) {
  // Gives a null pointer in both cases; otherwise the pointer leads into `json` and is valid only
  // as long as that is.
  const auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

std::int64_t wholeNumber(const Json& value, const char* what) {
  const std::optional<std::int64_t> n = jsonWholeNumber(value);
  if (!n) throw JsonFormatError(std::string("habit ") + what + " is not a number");
  return *n;
}

std::int64_t numberMember(const Json& json, const char* key) {
  const Json* value = member(json, key);
  return value ? wholeNumber(*value, key) : 0;
}

Time timeValue(const Json& value) {
  const std::optional<Time> t = timeFromJsonLenient(value);
  if (!t) throw JsonFormatError("habit time is not a number in range");
  return *t;
}

// An entry without a time lands on the epoch, which prune() then treats as long expired.
Time timeMember(const Json& json, const char* key) {
  const Json* value = member(json, key);
  return value ? timeValue(*value) : Time::epoch();
}

QString textMember(const Json& json, const char* key, const QString& fallback) {
  const Json* value = member(json, key);
  return value ? jsonTextForm(*value) : fallback;
}

// The number 1 or the text "true" does not count, and neither throws.
bool exactlyTrue(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it != json.end() && it->is_boolean() && it->get<bool>();
}

// A missing member or one that is not a list gives an empty result, and elements that are not
// objects are skipped. An object with a bad number still throws.
template <typename T>
std::vector<T> objectsOf(const Json& json, const char* key) {
  std::vector<T> out;
  const Json* list = member(json, key);
  if (!list || !list->is_array()) return out;
  for (const Json& element : *list)
    if (element.is_object()) out.push_back(T::fromJson(element));
  return out;
}

template <typename T, typename TimeOf>
void pruneList(std::vector<T>& list, Time cutOff, TimeOf timeOf) {
  // An entry exactly at the cut-off stays.
  std::erase_if(list, [&](const T& entry) { return timeOf(entry) < cutOff; });
  // Removes from the front, so the list must be oldest first for the newest entries to survive: of
  // 1502 entries the first two go.
  if (list.size() > HabitData::kMaxEntries)
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(HabitData::kMaxEntries));
}

}  // namespace

Json AlertAnswer::toJson() const {
  Json j = Json::object();
  j["t"] = timeToJson(t);
  j["w"] = toUtf8(w);
  j["h"] = toUtf8(h);
  // Members left out here must have the same default in fromJson, or a round trip would change the
  // entry.
  if (z > 0) j["z"] = z;
  j["s"] = s;
  if (o != 0) j["o"] = o;
  if (!p.isEmpty()) j["p"] = toUtf8(p);
  return j;
}

AlertAnswer AlertAnswer::fromJson(const Json& json) {
  AlertAnswer a;
  a.t = timeMember(json, "t");
  a.w = textMember(json, "w", QStringLiteral("other"));
  a.h = textMember(json, "h", QStringLiteral("dismiss"));
  a.z = numberMember(json, "z");
  a.s = numberMember(json, "s");
  a.o = numberMember(json, "o");
  a.p = textMember(json, "p", QString());
  return a;
}

Json Spoken::toJson() const {
  Json j = Json::object();
  j["t"] = timeToJson(t);
  j["src"] = toUtf8(src);
  if (cut) j["cut"] = true;
  if (asked) j["ask"] = true;
  return j;
}

Spoken Spoken::fromJson(const Json& json) {
  Spoken s;
  s.t = timeMember(json, "t");
  s.src = textMember(json, "src", QString());
  s.cut = exactlyTrue(json, "cut");
  s.asked = exactlyTrue(json, "ask");
  return s;
}

// Observations go by age and by number, declines by age alone; the announced ids are left
// untouched.
void HabitData::prune(Time now) {
  const Time oldest = now - kKeepObservations;
  pruneList(answers, oldest, [](const AlertAnswer& a) { return a.t; });
  pruneList(spoken, oldest, [](const Spoken& s) { return s.t; });
  pruneList(opens, oldest, [](Time t) { return t; });
  // Declines are stored as plain milliseconds, so their cut-off is converted once to match.
  const std::int64_t oldestNo = (now - kKeepDeclines).ms();
  std::erase_if(no, [&](const auto& entry) { return entry.second < oldestNo; });
}

void HabitData::setNo(const QString& tipId, std::int64_t ms) {
  const auto it = std::find_if(no.begin(), no.end(), [&](const auto& entry) { return entry.first == tipId; });
  if (it != no.end())
    it->second = ms;
  else
    no.emplace_back(tipId, ms);
}

Json HabitData::toJson() const {
  Json j = Json::object();
  // Each array is filled before the next key is added to `j`, so no reference is used after the
  // object has grown.
  Json& answersJson = j["answers"] = Json::array();
  for (const AlertAnswer& a : answers) answersJson.push_back(a.toJson());
  Json& spokenJson = j["spoken"] = Json::array();
  for (const Spoken& s : spoken) spokenJson.push_back(s.toJson());
  Json& opensJson = j["opens"] = Json::array();
  for (Time t : opens) opensJson.push_back(timeToJson(t));
  // Tip ids are distinct (fromJson reads them from an object's keys, setNo
  // replaces in place), so each is added without the keyed insert's search.
  JsonObjectWriter noJson(no.size());
  for (const auto& [tip, ms] : no) noJson.add(toUtf8(tip), ms);
  j["no"] = noJson.take();
  Json& announcedJson = j["announced"] = Json::array();
  for (const QString& tip : announced) announcedJson.push_back(toUtf8(tip));
  j["lastAnnounced"] = lastAnnounced;
  return j;
}

HabitData HabitData::fromJson(const Json& json) {
  HabitData d;
  // Anything but an object reads as an empty record instead of throwing.
  if (!json.is_object()) return d;
  d.answers = objectsOf<AlertAnswer>(json, "answers");
  d.spoken = objectsOf<Spoken>(json, "spoken");
  if (const Json* opens = member(json, "opens")) {
    if (!opens->is_array()) throw JsonFormatError("habit \"opens\" is not a list");
    // Elements that are not numbers are skipped, but a number outside the time range throws.
    for (const Json& t : *opens)
      if (t.is_number()) d.opens.push_back(timeValue(t));
  }
  if (const Json* no = member(json, "no")) {
    if (!no->is_object()) throw JsonFormatError("habit \"no\" is not an object");
    // Keys of an object are distinct, so each is added without a search.
    d.no.reserve(no->size());
    // A null decline time becomes 0, old enough for prune() to forget it.
    for (const auto& [tip, ms] : no->items()) d.no.emplace_back(fromUtf8(tip), ms.is_null() ? 0 : wholeNumber(ms, "decline"));
  }
  if (const Json* announced = member(json, "announced")) {
    if (!announced->is_array()) throw JsonFormatError("habit \"announced\" is not a list");
    // The set makes the repeat check quick while the list keeps the order; the first of several
    // equal ids stays.
    QSet<QString> seen;
    for (const Json& tip : *announced) {
      QString id = jsonTextForm(tip);
      if (!seen.contains(id)) {
        seen.insert(id);
        d.announced.append(std::move(id));
      }
    }
  }
  d.lastAnnounced = numberMember(json, "lastAnnounced");
  return d;
}

}  // namespace mp
