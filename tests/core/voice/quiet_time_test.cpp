// test-zones: UTC Europe/Berlin America/New_York
#include "core/voice/quiet_time.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/read_words.h"
#include "support/qstring_printer.h"
#include "support/recording_voice.h"
#include "support/state_fixture.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// One start time with the expected end and its text in both clock formats. An empty d asks for
// quiet until the next 7:00 in the morning.
struct Case {
  Time at;
  std::optional<Duration> d;
  Time end;
  QString text12, text24;
};

class QuietTimeTest : public ::testing::Test {
 protected:
  AppState& state() { return *f.state; }
  const Settings& s() { return f.state->settings(); }

  void SetUp() override { f.load(); }

  test::StateFixture f;
  test::RecordingVoice voice;
};

TEST_F(QuietTimeTest, QuietEndsAndReads) {
  // The first two rows sit on either side of the boundary: 6:59 ends one minute later, while
  // exactly 7:00 runs to the next day and not for zero minutes. An hour from 23:30 crosses
  // midnight, which is what brings "tomorrow" into the text.
  const std::vector<Case> cases = {
      {Time::fromLocal(2026, 12, 16, 6, 59), std::nullopt, Time::fromLocal(2026, 12, 16, 7, 0), "7 AM", "07:00"},
      {Time::fromLocal(2026, 12, 16, 7, 0), std::nullopt, Time::fromLocal(2026, 12, 17, 7, 0), "7 AM tomorrow",
       "07:00 tomorrow"},
      {Time::fromLocal(2026, 12, 16, 23, 30), std::chrono::hours(1), Time::fromLocal(2026, 12, 17, 0, 30),
       "12:30 AM tomorrow", "00:30 tomorrow"},
      {Time::fromLocal(2026, 12, 16, 12, 15), std::chrono::hours(1), Time::fromLocal(2026, 12, 16, 13, 15), "1:15 PM",
       "13:15"},
      // The nights summer time begins in Europe and in the United States.
      {Time::fromLocal(2026, 3, 28, 23, 0), std::nullopt, Time::fromLocal(2026, 3, 29, 7, 0), "7 AM tomorrow",
       "07:00 tomorrow"},
      {Time::fromLocal(2026, 3, 7, 23, 0), std::nullopt, Time::fromLocal(2026, 3, 8, 7, 0), "7 AM tomorrow",
       "07:00 tomorrow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.local().toString(Qt::ISODate).toStdString());
    // Jumps by the difference to the current fake time. It can be negative, since the March rows
    // come after the December ones.
    f.time.jumpClock(c.at - f.time.now());
    setVoiceQuiet(state(), voice.router, c.d);
    EXPECT_EQ(s().voiceQuietUntil, c.end.ms());
    EXPECT_EQ(Time::fromMs(s().voiceQuietUntil).timeOfDay(), c.end.timeOfDay());
    EXPECT_EQ(quietUntilText(s()), c.text12);
    // The same stored end is read in both formats; the flag is put back afterwards so the next row
    // starts with the 12-hour clock.
    state().updateSettings([](Settings& x) { x.use24h = true; });
    EXPECT_EQ(quietUntilText(s()), c.text24);
    state().updateSettings([](Settings& x) { x.use24h = false; });
  }
}

TEST_F(QuietTimeTest, QuietEndsAtSevenAfterTheClockSprangForward) {
  // 07:00 by the local clock, whatever the length of the night.
  for (const QDate day : {QDate(2026, 3, 29), QDate(2026, 3, 8)}) {
    // In a zone that changes its clock that night, 22:00 to 07:00 lasts 8 hours instead of 9.
    // Adding a fixed 9 hours would end at 08:00, so the end has to be worked out from the local
    // date and time.
    const Time end = quietEnd(Time::fromLocal(day.addDays(-1), QTime(22, 0)), std::nullopt);
    EXPECT_EQ(end.date(), day);
    EXPECT_EQ(end.timeOfDay(), QTime(7, 0));
  }
}

TEST_F(QuietTimeTest, AnEndOnALaterDateNamesTheDay) {
  f.time.advanceTo(Time::fromLocal(2026, 12, 16, 9, 0));
  // The end is three days ahead of the fake clock, past what "tomorrow" can say, so the weekday is
  // named.
  state().updateSettings([](Settings& x) { x.voiceQuietUntil = Time::fromLocal(2026, 12, 19, 7, 0).ms(); });
  EXPECT_EQ(quietUntilText(s()), "7 AM on Saturday");
}

TEST_F(QuietTimeTest, StartingStopsSpeechQuietlyAndLeavesTheMode) {
  state().updateSettings([](Settings& x) { x.voiceHere = VoiceHere::asked; });
  voice.startTalking();
  // Starting a quiet time stops running speech once and records no cut-off. The mode stays as it
  // was, because quiet is kept in voiceQuietUntil and not in voiceHere.
  setVoiceQuiet(state(), voice.router, std::chrono::hours(1));
  EXPECT_EQ(voice.stops(), 1);
  EXPECT_TRUE(voice.cutOffs.isEmpty());
  EXPECT_EQ(s().voiceHere, VoiceHere::asked);
  EXPECT_FALSE(voice.router.talking());
}

TEST_F(QuietTimeTest, EndNowLiftsAMuteButKeepsAskedOnly) {
  struct Row {
    VoiceHere before, after;
  };
  // Ending quiet time turns off into all, because leaving it muted would keep the voice silent.
  // The asked mode is a choice of its own and survives.
  for (const Row& row : {Row{VoiceHere::off, VoiceHere::all}, Row{VoiceHere::asked, VoiceHere::asked},
                         Row{VoiceHere::all, VoiceHere::all}}) {
    state().updateSettings([&](Settings& x) {
      x.voiceHere = row.before;
      x.voiceQuietUntil = (f.time.now() + std::chrono::hours(2)).ms();
    });
    // The last argument ends the quiet time now, so the empty duration does not mean "until 7:00"
    // here.
    setVoiceQuiet(state(), voice.router, std::nullopt, true);
    EXPECT_EQ(s().voiceHere, row.after) << enumName(row.before);
    // Zero stands for no quiet time.
    EXPECT_EQ(s().voiceQuietUntil, 0);
  }
  EXPECT_EQ(voice.stops(), 0);
}

TEST_F(QuietTimeTest, ToggleMuteAll) {
  struct Row {
    VoiceHere here;
    bool quiet;
    VoiceHere after;
    bool stops;
  };
  // Just the first row mutes. In the last one the mode is already all, but a running quiet time
  // counts as muted, so the toggle lifts it and does not switch the voice off.
  for (const Row& r : std::vector<Row>{{VoiceHere::all, false, VoiceHere::off, true},
                                      {VoiceHere::asked, false, VoiceHere::all, false},
                                      {VoiceHere::off, false, VoiceHere::all, false},
                                      {VoiceHere::all, true, VoiceHere::all, false}}) {
    SCOPED_TRACE(std::string(enumName(r.here)) + (r.quiet ? " quiet" : ""));
    state().updateSettings([&](Settings& x) {
      x.voiceHere = r.here;
      x.voiceQuietUntil = r.quiet ? (f.time.now() + std::chrono::hours(1)).ms() : 0;
    });
    // The stop count grows across the rows, so each one compares with its own starting value.
    const int stopsBefore = voice.stops();
    voice.startTalking();
    const int notified = f.notifications;
    toggleMuteAll(state(), voice.router);
    EXPECT_EQ(f.notifications, notified + 1);  // one update
    EXPECT_EQ(s().voiceHere, r.after);
    if (r.after == VoiceHere::all) {
      EXPECT_EQ(s().voiceQuietUntil, 0);
    }
    EXPECT_EQ(voice.stops() > stopsBefore, r.stops);
    // Ends the speech begun for this row, so the next one starts silent. It has to follow the
    // comparison above, or this stop would be counted as the toggle's.
    spawn(voice.router.stop(false), "test stop");
  }
  EXPECT_TRUE(voice.cutOffs.isEmpty());
}

TEST_F(QuietTimeTest, AChoiceOfVoiceClearsTheQuietTimeInOneUpdate) {
  for (const VoiceHere name : {VoiceHere::all, VoiceHere::asked, VoiceHere::off}) {
    // Set again in each round because the choice made in the round before has cleared it.
    state().updateSettings([&](Settings& x) { x.voiceQuietUntil = (f.time.now() + std::chrono::hours(1)).ms(); });
    const int stopsBefore = voice.stops();
    const int notified = f.notifications;
    chooseVoiceHere(state(), voice.router, name);
    EXPECT_EQ(f.notifications, notified + 1);
    EXPECT_EQ(s().voiceHere, name);
    EXPECT_EQ(s().voiceQuietUntil, 0);
    // Choosing all has no reason to stop speech; asked and off both do.
    EXPECT_EQ(voice.stops() > stopsBefore, name != VoiceHere::all);
  }
  chooseAlertsHere(state(), AlertsHere::silent);
  EXPECT_EQ(s().alertsHere, AlertsHere::silent);
  EXPECT_TRUE(voice.cutOffs.isEmpty());
}

TEST(ReadWordsRow, PutWritesTheKindsSetting) {
  Settings s;
  EXPECT_EQ(ReadWordsRow::put(s, "phone", 5), 5);
  ReadWordsRow::put(s, "email", 6);
  ReadWordsRow::put(s, "alert", 7);
  // A kind without a setting of its own lands in the shared "other" value, which is read back as 8
  // below. put also returns the value it stored.
  ReadWordsRow::put(s, "anything", 8);
  EXPECT_EQ(std::tuple(s.readWordsPhone, s.readWordsEmail, s.readWordsAlert, s.readWordsOther), std::tuple(5, 6, 7, 8));
  EXPECT_EQ(ReadWordsRow::get(s, "other"), 8);
}

}  // namespace
