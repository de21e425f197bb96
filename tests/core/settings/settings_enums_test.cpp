/*
 * Checks how settings with a fixed set of names are read from and written to JSON. A table lists
 * each key with its names and default, and a helper sends one value through a full read and write
 * of Settings, so both directions are tested at once. Known names must come back unchanged;
 * anything else must come back as the default without an error. The last test covers the separate
 * conversion between control texts and enum values.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mp;

namespace {

// One enumerated setting: its key, every stored name and the default's name.
struct EnumeratedSetting {
  const char* key;
  std::vector<std::string> names;
  const char* defaultName;
};

// Each row needs at least two names, because the round trip test builds its near misses from the
// second one.
const EnumeratedSetting kEnumerated[] = {
    {"themeMode", {"dark", "light", "system"}, "dark"},
    {"widgetAnchor", {"topLeft", "topCenter", "topRight", "bottomLeft", "bottomRight", "center", "custom"}, "topRight"},
    {"widgetRange", {"today", "3days", "week"}, "today"},
    {"emailOpenWith", {"web", "pindle"}, "web"},
    {"alertPosition",
     {"widget", "topLeft", "topCenter", "topRight", "bottomLeft", "bottomRight", "center", "custom"},
     "widget"},
    {"narrationScope", {"today", "soon", "week"}, "today"},
    {"gameSound", {"mute", "soft", "normal"}, "soft"},
    {"updateMode", {"auto", "ask", "off"}, "auto"},
    {"aiDefault", {"claude", "openai", "gemini", "grok", "custom"}, "claude"},
    {"powerAction", {"shutdown", "restart", "sleep", "hibernate", "lock", "signOut", "screenOff"}, "shutdown"},
    {"powerDailyAction", {"shutdown", "restart", "sleep", "hibernate", "lock", "signOut", "screenOff"}, "shutdown"},
    {"readOutDetail", {"heads", "brief", "detailed", "full"}, "brief"},
    {"voiceAccent", {"none", "Australian", "British", "American", "Irish", "Scottish", "New Zealand"}, "none"},
    {"voiceHere", {"all", "asked", "off"}, "all"},
    {"alertsHere", {"asSet", "gentle", "silent", "off"}, "asSet"},
    {"noteReadMode", {"titles", "summary", "full"}, "full"},
    {"dictationEngine", {"auto", "voiceTyping", "builtIn"}, "auto"},
    {"notesSort", {"updated", "created", "title"}, "updated"},
};

// How `key` is written after reading a document holding only `value` under it.
Json writtenAfterReading(const char* key, const Json& value) {
  // All other keys are absent from the document, which also shows that a partial document can be
  // read.
  Json doc = Json::object();
  doc[key] = value;
  return Settings::fromJson(doc).toJson().at(key);
}

}  // namespace

TEST(SettingsEnums, EveryNameRoundTripsAndAnythingElseReadsAsTheDefault) {
  for (const EnumeratedSetting& s : kEnumerated) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(Settings().toJson().at(s.key), Json(s.defaultName));
    for (const std::string& name : s.names) EXPECT_EQ(writtenAfterReading(s.key, name), Json(name)) << name;
    // For themeMode the near misses are " light", "lightx" and ["light"]. All must give "dark", so
    // names are not trimmed, matched by their beginning or taken out of an array. Numbers,
    // booleans and null fall back the same way.
    for (const Json& other : {Json("bogus"), Json(""), Json(" " + s.names[1]), Json(s.names[1] + "x"), Json(1),
                              Json(true), Json(nullptr), Json::array({s.names[1]})})
      EXPECT_EQ(writtenAfterReading(s.key, other), Json(s.defaultName)) << dumpCompact(other);
  }
}

TEST(SettingsEnums, NamesMatchTheirCase) {
  EXPECT_EQ(writtenAfterReading("themeMode", "Light"), Json("dark"));
  EXPECT_EQ(writtenAfterReading("voiceAccent", "british"), Json("none"));
  EXPECT_EQ(writtenAfterReading("alertsHere", "OFF"), Json("asSet"));
}

TEST(SettingsEnums, TextsOfTheControlsMapToValues) {
  EXPECT_EQ(settingFromText<AlertsHere>(QStringLiteral("gentle")), AlertsHere::gentle);
  // Unlike reading JSON, an unknown text gives no value here instead of the default, so the caller
  // can tell the two apart.
  EXPECT_EQ(settingFromText<AlertsHere>(QStringLiteral("loud")), std::nullopt);
  EXPECT_EQ(settingText(VoiceAccent::NewZealand), QStringLiteral("New Zealand"));
}
