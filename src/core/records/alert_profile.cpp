/*
 * Converts alert profiles to and from their stored JSON form, duplicates them and supplies the
 * built-in set. Reading and writing must use the same keys, because duplicating a profile runs
 * through both. A field left out of either one would be lost in copies as well as in storage.
 */
#include "core/records/alert_profile.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/records/record_id.h"

namespace mp {

// The fallback values repeat the member initialisers of the struct. Change both together, or a
// stored profile lacking a key will differ from a newly made one.
AlertProfile AlertProfile::fromJson(const Json& json) {
  requireObject(json, "profile");
  return AlertProfile{
      .id = readRecordId(json),
      .name = readText(json, "name", QStringLiteral("Profile")),
      .intensity = readEnum(json, "intensity", AlertIntensity::standard),
      .sound = readText(json, "sound", QStringLiteral("bell")),
      .volume = readReal(json, "volume", 0.7),
      .escalate = readFlag(json, "escalate", false),
      .vibrate = readFlag(json, "vibrate", true),
      .persistent = readFlag(json, "persistent", false),
      .nagEveryMinutes = readInteger(json, "nagEveryMinutes", 5),
      .maxNags = readInteger(json, "maxNags", 0),
      .ringSeconds = readInteger(json, "ringSeconds", 20),
      .takeover = readFlag(json, "takeover", false),
      .builtIn = readFlag(json, "builtIn", false),
  };
}

Json AlertProfile::toJson() const {
  // 13 is the number of keys added below; keep it in step when adding a field.
  return JsonObjectWriter(13)
      .add("id", jsonText(id))
      .add("name", jsonText(name))
      .add("intensity", jsonEnum(intensity))
      .add("sound", jsonText(sound))
      .add("volume", jsonReal(volume))
      .add("escalate", escalate)
      .add("vibrate", vibrate)
      .add("persistent", persistent)
      .add("nagEveryMinutes", nagEveryMinutes)
      .add("maxNags", maxNags)
      .add("ringSeconds", ringSeconds)
      .add("takeover", takeover)
      .add("builtIn", builtIn)
      .take();
}

AlertProfile AlertProfile::copy() const {
  // Through the stored form, so the copy is exactly what a reload would give.
  Json json = toJson();
  // The id is replaced in the JSON before it is read back, so the result never carries the
  // source's id.
  json["id"] = toUtf8(newId());
  AlertProfile result = fromJson(json);
  // The flag travels through the JSON, so a copy of a built-in profile would otherwise be built in
  // too and could not be deleted.
  result.builtIn = false;
  result.name = name + QStringLiteral(" copy");
  return result;
}

// The ids are fixed texts, not newId(), so each call yields the same five identities. Every field
// is spelled out, which keeps these profiles unchanged when a member initialiser changes:
// "Standard" has volume 0.65 and rings 8 seconds, while a plain new profile has 0.7 and 20.
// Designated fields must stay in declaration order to compile.
std::vector<AlertProfile> AlertProfile::defaults() {
  return {
      {.id = QStringLiteral("p_silent"), .name = QStringLiteral("Silent"), .intensity = AlertIntensity::silent,
       .sound = QStringLiteral("none"), .volume = 0.0, .escalate = false, .vibrate = false, .persistent = false,
       .nagEveryMinutes = 5, .maxNags = 0, .ringSeconds = 0, .takeover = false, .builtIn = true},
      {.id = QStringLiteral("p_gentle"), .name = QStringLiteral("Gentle"), .intensity = AlertIntensity::gentle,
       .sound = QStringLiteral("chime"), .volume = 0.35, .escalate = false, .vibrate = true, .persistent = false,
       .nagEveryMinutes = 5, .maxNags = 0, .ringSeconds = 4, .takeover = false, .builtIn = true},
      {.id = QStringLiteral("p_standard"), .name = QStringLiteral("Standard"),
       .intensity = AlertIntensity::standard, .sound = QStringLiteral("bell"), .volume = 0.65, .escalate = false,
       .vibrate = true, .persistent = false, .nagEveryMinutes = 5, .maxNags = 0, .ringSeconds = 8,
       .takeover = false, .builtIn = true},
      {.id = QStringLiteral("p_loud"), .name = QStringLiteral("Loud & persistent"),
       .intensity = AlertIntensity::loud, .sound = QStringLiteral("alarm"), .volume = 0.9, .escalate = false,
       .vibrate = true, .persistent = true, .nagEveryMinutes = 5, .maxNags = 0, .ringSeconds = 30,
       .takeover = false, .builtIn = true},
      {.id = QStringLiteral("p_violent"), .name = QStringLiteral("Violent alarm"),
       .intensity = AlertIntensity::violent, .sound = QStringLiteral("klaxon"), .volume = 1.0, .escalate = true,
       .vibrate = true, .persistent = true, .nagEveryMinutes = 2, .maxNags = 0, .ringSeconds = 60,
       .takeover = true, .builtIn = true},
  };
}

}  // namespace mp
