/*
 * Pins the stored JSON of alert profiles and the values a profile takes when its text says little.
 * Profiles go out through toJson and dumpCompact to be compared byte for byte with fixture files,
 * then the same fixture text goes back through parseJson and fromJson to give equal profiles.
 * Further cases cover copying a profile and the order of intensities.
 */
#include "core/records/alert_profile.h"
#include "core/records/alert_kind.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace mp;

TEST(AlertProfile, DefaultProfileIsWrittenByteForByte) {
  const AlertProfile p{.id = QStringLiteral("a1")};
  const std::string golden = test::fixtureText(QStringLiteral("records/alert_profile_default.json"));
  EXPECT_EQ(dumpCompact(p.toJson()), golden);
  EXPECT_EQ(AlertProfile::fromJson(parseJson(golden)), p);
}

TEST(AlertProfile, BuiltInProfilesAreWrittenByteForByte) {
  Json all = Json::array();
  for (const AlertProfile& p : AlertProfile::defaults()) all.push_back(p.toJson());
  const std::string golden = test::fixtureText(QStringLiteral("records/alert_profiles_builtin.json"));
  EXPECT_EQ(dumpCompact(all), golden);
  const Json stored = parseJson(golden);
  std::vector<AlertProfile> back;
  for (const Json& j : stored) back.push_back(AlertProfile::fromJson(j));
  // defaults() is called again here, so the built-in profiles must come out equal on each call.
  EXPECT_EQ(back, AlertProfile::defaults());
}

TEST(AlertProfile, EmptyObjectReadsAsTheStandardProfile) {
  const AlertProfile p = AlertProfile::fromJson(Json::object());
  EXPECT_EQ(p.name, QStringLiteral("Profile"));
  EXPECT_EQ(p.intensity, AlertIntensity::standard);
  EXPECT_EQ(p.sound, QStringLiteral("bell"));
  EXPECT_DOUBLE_EQ(p.volume, 0.7);
  EXPECT_FALSE(p.escalate);
  EXPECT_TRUE(p.vibrate);
  EXPECT_FALSE(p.persistent);
  EXPECT_EQ(p.nagEveryMinutes, 5);
  EXPECT_EQ(p.maxNags, 0);
  EXPECT_EQ(p.ringSeconds, 20);
  EXPECT_FALSE(p.takeover);
  EXPECT_FALSE(p.builtIn);
  // With no id in the text one is made up, so just its length can be checked.
  EXPECT_EQ(p.id.size(), 36);
}

TEST(AlertProfile, UnknownIntensityIsStandardAndIntegerVolumeIsAReal) {
  const AlertProfile p = AlertProfile::fromJson(parseJson(std::string(R"({"intensity":"deafening","volume":1})")));
  EXPECT_EQ(p.intensity, AlertIntensity::standard);
  EXPECT_DOUBLE_EQ(p.volume, 1.0);
  // The integer 1 in the text is held as a real, so it goes back out as 1.0, not 1.
  EXPECT_EQ(dumpCompact(p.toJson().at("volume")), "1.0");
}

TEST(AlertProfile, CopyKeepsTheValuesUnderANewIdAndName) {
  const AlertProfile loud = AlertProfile::defaults()[3];
  const AlertProfile c = loud.copy();
  EXPECT_EQ(c.name, QStringLiteral("Loud & persistent copy"));
  EXPECT_NE(c.id, loud.id);
  EXPECT_EQ(c.id.size(), 36);
  EXPECT_FALSE(c.builtIn);
  // Starting from the source makes the comparison catch a field that copy() fails to carry over.
  AlertProfile expected = loud;
  expected.id = c.id;
  expected.name = c.name;
  expected.builtIn = false;
  EXPECT_EQ(c, expected);
}

TEST(AlertProfile, IntensitiesAreOrdered) {
  EXPECT_LT(AlertIntensity::silent, AlertIntensity::gentle);
  EXPECT_LT(AlertIntensity::standard, AlertIntensity::loud);
  EXPECT_LT(AlertIntensity::loud, AlertIntensity::violent);
  EXPECT_EQ(enumName(AlertKind::briefing), "briefing");
  EXPECT_EQ(enumFromName<AlertKind>("event"), AlertKind::event);
}
