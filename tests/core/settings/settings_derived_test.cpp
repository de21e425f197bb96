// test-zones: UTC Europe/Berlin America/New_York
#include "core/settings/settings.h"
#include "core/settings/settings_migrations.h"

#include "support/fake_time.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeTime;

namespace {

// Builds settings with only the quiet hours set. Both bounds are minutes after local midnight, so
// 1320 is 22:00 and 420 is 07:00.
Settings quiet(bool enabled, std::int64_t start, std::int64_t end) {
  Settings s;
  s.quietHoursEnabled = enabled;
  s.quietStart = start;
  s.quietEnd = end;
  return s;
}

}  // namespace

TEST(QuietHours, BoundsAcrossMidnightWithinADayAndEqual) {
  struct Case {
    bool enabled;
    std::int64_t start, end;
    int hour, minute, second;
    bool quiet;
  };
  // The start minute is quiet and the end minute is not. When start is greater than end the range
  // wraps past midnight: with 1320 to 420, 22:00:00 and 06:59:59 are quiet, 07:00:00 is not. Equal
  // bounds make an empty range, not a whole day.
  const Case cases[] = {
      // 22:00 to 07:00, across midnight
      {true, 1320, 420, 21, 59, 59, false},
      {true, 1320, 420, 22, 0, 0, true},
      {true, 1320, 420, 23, 59, 59, true},
      {true, 1320, 420, 0, 0, 0, true},
      {true, 1320, 420, 6, 59, 59, true},
      {true, 1320, 420, 7, 0, 0, false},
      {true, 1320, 420, 12, 0, 0, false},
      // 13:00 to 14:00, within the day
      {true, 780, 840, 12, 59, 0, false},
      {true, 780, 840, 13, 0, 0, true},
      {true, 780, 840, 13, 59, 59, true},
      {true, 780, 840, 14, 0, 0, false},
      // from midnight
      {true, 0, 60, 0, 0, 0, true},
      {true, 0, 60, 23, 59, 0, false},
      // equal bounds are never quiet
      {true, 600, 600, 10, 0, 0, false},
      {true, 600, 600, 9, 59, 0, false},
      {true, 0, 0, 0, 0, 0, false},
      // off is never quiet
      {false, 1320, 420, 23, 0, 0, false},
      {false, 780, 840, 13, 30, 0, false},
  };
  // An ordinary day, then the days on which Berlin moves its clocks forward and New York moves
  // them back. The results must be the same on all three, because the bounds are compared with the
  // wall clock and not with the time elapsed since midnight.
  for (const QDate day : {QDate(2026, 6, 10), QDate(2026, 3, 29), QDate(2026, 11, 1)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << day.toString(Qt::ISODate).toStdString() << " " << c.start << "-"
                                      << c.end << " at " << c.hour << ":" << c.minute << ":" << c.second);
      const Time at = Time::fromLocal(day, QTime(c.hour, c.minute, c.second));
      if (at.timeOfDay() != QTime(c.hour, c.minute, c.second)) continue;  // skipped by a clock change
      EXPECT_EQ(quiet(c.enabled, c.start, c.end).inQuietHours(at), c.quiet);
    }
  }
}

TEST(VoiceState, QuietedAllReadsAsAskedUntilTheMoment) {
  FakeTime ft(Time::fromLocal(2026, 12, 16, 21, 30));
  Settings s;
  EXPECT_FALSE(s.voiceQuietNow());  // 0 is never in force
  EXPECT_EQ(s.voiceNow(), VoiceHere::all);

  // The end is stored as an absolute instant in milliseconds, here 21:31, and is compared with the
  // faked clock on each read.
  const Time until = mp::now() + minutes(1);
  s.voiceQuietUntil = until.ms();
  EXPECT_TRUE(s.voiceQuietNow());
  EXPECT_EQ(s.voiceNow(), VoiceHere::asked);

  // Together with the step after it, this pins the comparison to the millisecond: one before the
  // end is still quiet, the end itself is not.
  ft.advanceTo(until - milliseconds(1));
  EXPECT_TRUE(s.voiceQuietNow());
  EXPECT_EQ(s.voiceNow(), VoiceHere::asked);

  ft.advanceTo(until);  // the quiet time ends at its own instant
  EXPECT_FALSE(s.voiceQuietNow());
  EXPECT_EQ(s.voiceNow(), VoiceHere::all);
}

TEST(VoiceState, AskedAndOffAreNotChangedByTheQuietTime) {
  FakeTime ft;
  Settings s;
  s.voiceQuietUntil = (mp::now() + hours(1)).ms();
  // The quiet time only lowers all to asked. A stricter choice must come back unchanged, or a
  // running quiet time would turn off into asked.
  for (const VoiceHere here : {VoiceHere::asked, VoiceHere::off}) {
    s.voiceHere = here;
    EXPECT_EQ(s.voiceNow(), here);
  }
  // A stamp that has passed has no effect though it is not 0, so nothing has to reset the field
  // for all to return.
  s.voiceQuietUntil = (mp::now() - hours(1)).ms();
  s.voiceHere = VoiceHere::all;
  EXPECT_EQ(s.voiceNow(), VoiceHere::all);
}

TEST(PhoneMode, OwnEntryElsePopupsElseList) {
  Settings s;
  s.phoneAppMode = {{QStringLiteral("chat"), QStringLiteral("hide")}, {QStringLiteral("bank"), QStringLiteral("todo")}};
  EXPECT_EQ(s.phoneModeOf(QStringLiteral("chat")), "hide");
  EXPECT_EQ(s.phoneModeOf(QStringLiteral("bank")), "todo");
  EXPECT_EQ(s.phoneModeOf(QStringLiteral("mail")), "list");
  // App keys match by case, so "Chat" misses the entry for "chat" and gets the fallback.
  EXPECT_EQ(s.phoneModeOf(QStringLiteral("Chat")), "list");

  // The first step leaves the fallback at "list". The second turns popups on, which moves apps
  // without an entry to "alert" while "chat" keeps its own "hide".
  ASSERT_TRUE(migratePhoneLink(s, false));
  EXPECT_EQ(s.phoneModeOf(QStringLiteral("mail")), "list");
  ASSERT_TRUE(migratePhonePopups(s));
  EXPECT_EQ(s.phoneModeOf(QStringLiteral("mail")), "alert");
  EXPECT_EQ(s.phoneModeOf(QStringLiteral("chat")), "hide");
}

TEST(AiLookup, FirstEntryOfTheProvider) {
  const Settings s = Settings::fromJson(parseJson(std::string(
      R"({"aiConfigs":[{"provider":"other","model":"first"},{"provider":"custom","model":"second"},{"provider":"openai","model":"m"}]})")));
  // The unknown provider "other" reads as custom, so the list holds two custom entries and the
  // earlier one wins.
  EXPECT_EQ(s.ai(AiProvider::custom).model, "first");
  EXPECT_EQ(s.ai(AiProvider::openai).model, "m");
  // A provider without an entry gets a default config made for it, and so does any lookup in an
  // empty list.
  EXPECT_EQ(s.ai(AiProvider::grok), AiConfig(AiProvider::grok));

  Settings emptied;
  emptied.aiConfigs.clear();
  EXPECT_EQ(emptied.ai(AiProvider::claude), AiConfig(AiProvider::claude));
}

TEST(Migrations, ReadOutsRunOnce) {
  Settings s;
  s.emailSpeakNew = false;
  s.phoneSpeak = false;
  EXPECT_TRUE(migrateReadOuts(s));
  EXPECT_TRUE(s.emailSpeakNew);
  EXPECT_TRUE(s.phoneSpeak);
  EXPECT_EQ(s.readOutsV, 1);

  // Switching a flag off again after the migration stands for a later choice by the user. The
  // version is already 1, so the second call must leave it alone.
  s.phoneSpeak = false;
  EXPECT_FALSE(migrateReadOuts(s));
  EXPECT_FALSE(s.phoneSpeak);
}

TEST(Migrations, PhoneStepsRunInOrderOnce) {
  struct Case {
    bool lanBefore;
    bool paired;
    bool lanAfter;
  };
  // The step switches phoneLan on for a paired phone and never switches it off: the third case is
  // not paired but keeps its true.
  for (const Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
    Settings s;
    s.phoneEnabled = false;
    s.phoneLan = c.lanBefore;
    EXPECT_TRUE(migratePhoneLink(s, c.paired));
    EXPECT_TRUE(s.phoneEnabled);
    EXPECT_EQ(s.phoneLan, c.lanAfter);
    EXPECT_EQ(s.phoneV, 1);
    EXPECT_FALSE(s.phonePopup);
    EXPECT_TRUE(migratePhonePopups(s));
    EXPECT_TRUE(s.phonePopup);
    EXPECT_EQ(s.phoneV, 2);
  }

  Settings done;
  done.phoneV = 2;
  done.phoneEnabled = false;
  EXPECT_FALSE(migratePhoneLink(done, true));
  EXPECT_FALSE(migratePhonePopups(done));
  // Comparing the whole object shows that a refused step touches no other field either.
  EXPECT_EQ(done, [] {
    Settings expected;
    expected.phoneV = 2;
    expected.phoneEnabled = false;
    return expected;
  }());

  // At version 1 only the second step is due, so phoneEnabled stays off even though a phone is
  // paired.
  Settings halfway;
  halfway.phoneV = 1;
  halfway.phoneEnabled = false;
  EXPECT_FALSE(migratePhoneLink(halfway, true));
  EXPECT_FALSE(halfway.phoneEnabled);
  EXPECT_TRUE(migratePhonePopups(halfway));
}
