// test-zones: UTC Europe/Berlin
#include "core/alerts/alert_here.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Gives a copy of the built-in profile with this id. An id that matches none gives a default-made
// profile instead of an error, so a mistyped id in the table below isn't reported here.
AlertProfile builtIn(const char* id) {
  for (AlertProfile& p : AlertProfile::defaults())
    if (p.id == QLatin1String(id)) return p;
  return {};
}

struct HereCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  const char* level;
  const char* profile;
  bool quietHours;       // 22:00–07:00 on, asked at 23:00
  bool voiceQuiet;       // voiceQuietUntil in the future
  bool allowUrgent;
  bool urgent;
  // Expected: "none", "same", or the intensity of the softened copy.
  const char* expect;
};

class AlertHereTest : public testing::TestWithParam<HereCase> {};

TEST_P(AlertHereTest, BehavesAsTheLevelAndQuietTimesSay) {
  const HereCase& c = GetParam();
  const Time at = Time::fromLocal(2026, 6, 1, c.quietHours ? 23 : 12, 0);
  Settings s;
  s.alertsHere = enumFromName<AlertsHere>(c.level).value();
  s.quietHoursEnabled = c.quietHours;
  // Minutes after midnight: 1320 to 420. The start is larger than the end, so the range runs over
  // midnight, and 23:00 (1380) lies inside it while 12:00 (720) doesn't.
  s.quietStart = 22 * 60;
  s.quietEnd = 7 * 60;
  s.quietAllowUrgent = c.allowUrgent;
  // The end is exclusive: a value equal to the time asked about is already over, so one
  // millisecond decides between quiet and not quiet.
  s.voiceQuietUntil = c.voiceQuiet ? at.ms() + 1 : at.ms();
  const AlertProfile p = builtIn(c.profile);

  const std::optional<AlertProfile> here = alertHere(p, s, at, c.urgent);
  const QString expect = QString::fromLatin1(c.expect);
  if (expect == u"none") {
    EXPECT_FALSE(here);
    return;
  }
  ASSERT_TRUE(here);
  if (expect == u"same") {
    EXPECT_EQ(*here, p);
    return;
  }
  EXPECT_EQ(enumName(here->intensity), expect.toStdString());
  // A softened copy loses these three flags even where its intensity stays the same, as in the
  // GentleKeepsGentle row.
  EXPECT_FALSE(here->persistent);
  EXPECT_FALSE(here->takeover);
  EXPECT_FALSE(here->escalate);
  // Everything else is the profile's own.
  AlertProfile rest = *here;
  // Puts the four softened fields back and compares whole profiles, so a change to another
  // compared field would fail here without being listed.
  rest.intensity = p.intensity;
  rest.persistent = p.persistent;
  rest.takeover = p.takeover;
  rest.escalate = p.escalate;
  EXPECT_EQ(rest, p);
}

// The rows fix the order of the rules. "off" and "silent" hold even for urgent alerts. Quiet times
// silence the rest, unless urgent alerts are allowed and the alert is urgent or its profile
// violent. The level still caps what breaks through: in the last row p_violent passes the quiet
// hours at 23:00 and then comes out as "standard".
INSTANTIATE_TEST_SUITE_P(
    Levels, AlertHereTest,
    testing::Values(
        HereCase{"OffIsNone", "off", "p_standard", false, false, true, false, "none"},
        HereCase{"OffEvenUrgent", "off", "p_violent", false, false, true, true, "none"},
        HereCase{"AsSetIsTheProfile", "asSet", "p_violent", false, false, true, false, "same"},
        HereCase{"GentleCapsViolentAtStandard", "gentle", "p_violent", false, false, true, false, "standard"},
        HereCase{"GentleCapsLoudAtStandard", "gentle", "p_loud", false, false, true, false, "standard"},
        HereCase{"GentleKeepsGentle", "gentle", "p_gentle", false, false, true, false, "gentle"},
        HereCase{"GentleKeepsSilent", "gentle", "p_silent", false, false, true, false, "silent"},
        HereCase{"SilentLevel", "silent", "p_loud", false, false, true, true, "silent"},
        HereCase{"QuietHours", "asSet", "p_loud", true, false, true, false, "silent"},
        HereCase{"QuietHoursUrgentBreaksThrough", "asSet", "p_loud", true, false, true, true, "same"},
        HereCase{"QuietHoursViolentBreaksThrough", "asSet", "p_violent", true, false, true, false, "same"},
        HereCase{"QuietHoursNoBreakThroughWhenNotAllowed", "asSet", "p_violent", true, false, false, true, "silent"},
        HereCase{"VoiceQuiet", "asSet", "p_standard", false, true, true, false, "silent"},
        HereCase{"VoiceQuietUrgentBreaksThrough", "asSet", "p_standard", false, true, true, true, "same"},
        HereCase{"QuietHoursUnderGentleStaySilent", "gentle", "p_violent", true, false, false, false, "silent"},
        HereCase{"BreakThroughUnderGentleIsCapped", "gentle", "p_violent", true, false, true, false, "standard"}),
    [](const testing::TestParamInfo<HereCase>& info) { return std::string(info.param.name); });

TEST(AlertHere, VoiceQuietEndsAtItsMillisecond) {
  Settings s;
  const Time at = Time::fromLocal(2026, 6, 1, 12, 0);
  s.voiceQuietUntil = at.ms();
  EXPECT_EQ(alertHere(builtIn("p_loud"), s, at, false), builtIn("p_loud"));
  s.voiceQuietUntil = at.ms() + 1;
  EXPECT_EQ(alertHere(builtIn("p_loud"), s, at, false)->intensity, AlertIntensity::silent);
}

}  // namespace
