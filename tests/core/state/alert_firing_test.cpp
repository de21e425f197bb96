// test-zones: UTC Europe/Berlin
#include "core/alerts/alert_key.h"
#include "core/alerts/alert_ring.h"
#include "core/async/spawn.h"
#include "core/sound/sound_engine.h"
#include "support/app_state_internals.h"
#include "support/alert_fixture.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;
using namespace Qt::StringLiterals;

namespace {

// Fires alerts directly through the internal fire(), without planning or a timer, and reads the
// outcome from what the fixture records: the active list, the history, the rings, the
// presentations and the spoken lines. Firing puts the new alert at the front of the active list,
// so first() and index 0 mean the latest one.
class FiringTest : public AlertFixture {
 protected:
  // Speech is on from the start, so an empty spoken list in a test comes from the case it sets up
  // and not from this setting.
  FiringTest() { withSettings([](Settings& s) { s.narrationSpeakAlerts = true; }); }

  // Both fireAt and due are the current moment, which gives a "due now" line. Tests about warnings
  // set an offset and a later due themselves.
  PlannedAlert planned(const QString& key, const QString& profileId = u"p_standard"_s, bool urgent = false) {
    return PlannedAlert{.key = key, .fireAt = now(), .refId = u"ref"_s, .title = u"Water plants"_s,
                        .subtitle = u"balcony"_s, .due = now(), .profileId = profileId, .urgent = urgent};
  }
  // The tests check state right after this call without moving the clock, so they rely on the
  // spawned task running at once up to its first wait.
  void fire(PlannedAlert a, bool missed = false) { spawn(internals(state).fire(std::move(a), missed), u"test"_s); }
  // Opens a one-hour window starting at the current minute. The modulo carries it over midnight:
  // at 23:30 the start is 1410 and the end is 1470 % 1440 = 30.
  void quietHoursNow() {
    const int m = now().minuteOfDay();
    withSettings([&](Settings& s) {
      s.quietHoursEnabled = true;
      s.quietStart = m;
      s.quietEnd = (m + 60) % 1440;
    });
  }
};

TEST_F(FiringTest, RaisesLogsRingsPresentsThenSpeaksLater) {
  // A presentation that takes time separates the two possible starting points of the speech delay:
  // 1.5 s from the firing, or 2 + 1.5 = 3.5 s when counted from the end of the presentation.
  presentTakes = seconds(2);
  fire(planned(u"r:a:1:0"_s));
  const Time t0 = now();
  ASSERT_EQ(state.active().size(), 1);
  const ActiveAlert& a = *state.active().first();
  EXPECT_EQ(a.profile.id, "p_standard");
  EXPECT_FALSE(a.quiet);
  EXPECT_EQ(a.firedAt, t0);
  EXPECT_EQ(historyLines(), QStringList{u"alert: Water plants"_s});
  EXPECT_EQ(state.history().first()->detail, "balcony");
  EXPECT_EQ(state.history().first()->ref, "ref");
  EXPECT_EQ(f.notifications, 1);
  ASSERT_EQ(rings().size(), 1u);
  EXPECT_EQ(rings()[0].tone, "bell");
  EXPECT_DOUBLE_EQ(rings()[0].volume, 0.65);
  ASSERT_EQ(presented.size(), 1u);

  // Spoken 1.5 s after the presentation finished.
  advance(seconds(2) + milliseconds(1499));
  EXPECT_TRUE(spoken.empty());
  advance(milliseconds(1));
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].at, t0 + milliseconds(3500));
  EXPECT_EQ(spoken[0].text, "Reminder: Water plants, due now.");
  EXPECT_EQ(spoken[0].source, "alert");
}

TEST_F(FiringTest, SpokenLinesByKindAndOffset) {
  PlannedAlert warning = planned(u"r:a:1:15"_s);
  warning.offsetMinutes = 15;
  // The remaining time is cut to whole minutes, so 3 ms short of 15 minutes reads as 14. The text
  // follows the remaining time at firing, not at speaking: measured 1.5 s later, the event's 90
  // minutes below would read as 89.
  warning.due = now() + minutes(15) - milliseconds(3);
  fire(warning);
  PlannedAlert event = planned(u"e:ev@1:90"_s);
  event.kind = AlertKind::event;
  event.offsetMinutes = 90;
  event.due = now() + minutes(90);
  fire(event);
  // An info alert carries no due time, so its line ends after the title.
  state.fireInfo(u"x"_s, u"Voices ready"_s, u"text"_s);
  advance(milliseconds(1500));
  ASSERT_EQ(spoken.size(), 3u);
  EXPECT_EQ(spoken[0].text, "Reminder: Water plants, in 14 minutes.");
  EXPECT_EQ(spoken[1].text, "Coming up: Water plants, in 1 hour and 30 minutes.");
  EXPECT_EQ(spoken[2].text, "Reminder: Voices ready.");
}

TEST_F(FiringTest, SayIn) {
  // Anything under a full minute, overdue times included, reads as "now". From an hour on the
  // minutes are named only if some remain: 150 minutes gives 2 hours and 30 minutes, 180 just 3
  // hours.
  const std::pair<Duration, const char*> cases[] = {
      {-minutes(5), "now"},          {seconds(59), "now"},           {minutes(1), "in 1 minute"},
      {minutes(59), "in 59 minutes"}, {minutes(60), "in 1 hour"},    {minutes(61), "in 1 hour and 1 minute"},
      {minutes(150), "in 2 hours and 30 minutes"}, {hours(3), "in 3 hours"}};
  for (const auto& [d, text] : cases) EXPECT_EQ(AppStateInternals::sayIn(d), text) << d.count();
}

TEST_F(FiringTest, OnlyUpToStandardIsSpoken) {
  for (const char* id : {"p_silent", "p_gentle", "p_standard", "p_loud", "p_violent"})
    fire(planned(u"r:"_s + QLatin1String(id) + u":1:0"_s, QLatin1String(id)));
  advance(milliseconds(1500));
  EXPECT_EQ(spoken.size(), 3u);
}

TEST_F(FiringTest, NothingSpokenWhenPresentingFails) {
  // Listing, logging and ringing are done by the time the presentation fails, so they stand.
  // Speech comes after it and is dropped; the 5 s waited are well past the usual 1.5 s.
  presentFails = true;
  fire(planned(u"r:a:1:0"_s));
  advance(seconds(5));
  EXPECT_EQ(state.active().size(), 1);
  EXPECT_EQ(historyLines().size(), 1);
  EXPECT_EQ(rings().size(), 1u);
  EXPECT_TRUE(spoken.empty());
}

TEST_F(FiringTest, LevelOffIsListedLoggedAndPresentedButQuiet) {
  // This level sets the quiet flag but leaves the profile's intensity alone, so the alert keeps
  // its nags. The silent level lowers the intensity too and thereby ends them.
  withSettings([](Settings& s) { s.alertsHere = AlertsHere::off; });
  fire(planned(u"r:a:1:0"_s, u"p_loud"_s));
  ASSERT_EQ(state.active().size(), 1);
  // The nag updates this same object, so the reference can be read again after the clock moves, as
  // long as the alert stays in the active list.
  const ActiveAlert& a = *state.active().first();
  EXPECT_TRUE(a.quiet);
  EXPECT_EQ(a.profile.id, "p_loud");
  EXPECT_EQ(a.profile.intensity, AlertIntensity::loud);
  EXPECT_EQ(presented.size(), 1u);
  EXPECT_EQ(historyLines().size(), 1);
  EXPECT_TRUE(rings().empty());
  // Still nags, and its nags ring outside quiet hours.
  advance(minutes(5));
  EXPECT_EQ(a.nags, 1);
  // A nag works out the flag anew, and the level, still off here, does not make it quiet again.
  EXPECT_FALSE(a.quiet);
  EXPECT_EQ(rings().size(), 1u);
  EXPECT_TRUE(spoken.empty());
}

TEST_F(FiringTest, LevelGentleRingsAViolentProfileAsStandard) {
  // The cap changes intensity and persistence in the alert's own profile, while tone and volume
  // stay those of the violent one. Without persistence there is no next nag.
  withSettings([](Settings& s) { s.alertsHere = AlertsHere::gentle; });
  fire(planned(u"r:a:1:0"_s, u"p_violent"_s));
  const ActiveAlert& a = *state.active().first();
  EXPECT_FALSE(a.quiet);
  EXPECT_EQ(a.profile.intensity, AlertIntensity::standard);
  EXPECT_FALSE(a.profile.persistent);
  EXPECT_FALSE(a.nextNag);
  ASSERT_EQ(rings().size(), 1u);
  EXPECT_EQ(rings()[0].tone, "klaxon");
  EXPECT_DOUBLE_EQ(rings()[0].volume, 1.0);  // not escalating: the full volume at once
}

TEST_F(FiringTest, LevelSilentQuietHoursAndVoiceQuietListQuietWithoutNagging) {
  const std::function<void()> setups[] = {
      [&] { withSettings([](Settings& s) { s.alertsHere = AlertsHere::silent; }); },
      [&] { quietHoursNow(); },
      [&] { withSettings([&](Settings& s) { s.voiceQuietUntil = now().ms() + 60000; }); },
  };
  for (const auto& setup : setups) {
    // Going back to default settings undoes the previous setup, so each cause is tested alone. It
    // also undoes the speech setting of the constructor, which must be set again or the empty
    // spoken list at the end would prove nothing.
    withSettings([](Settings& s) {
      s = Settings{};
      s.gameDetect = false;
      s.narrationSpeakAlerts = true;
    });
    setup();
    // The key is the same in each round, so the new alert replaces the last one.
    fire(planned(u"r:a:1:0"_s, u"p_loud"_s));
    const ActiveAlert& a = *state.active().first();
    EXPECT_TRUE(a.quiet);
    EXPECT_EQ(a.profile.intensity, AlertIntensity::silent);
    EXPECT_FALSE(a.nextNag);
  }
  advance(seconds(10));
  EXPECT_TRUE(rings().empty());
  EXPECT_TRUE(spoken.empty());
}

TEST_F(FiringTest, SilentProfileOutsideQuietHoursIsSpokenButMakesNoSound) {
  fire(planned(u"r:a:1:0"_s, u"p_silent"_s));
  // Quiet describes the circumstances, not the profile. Speech follows this flag, so a profile
  // without sound is still read out.
  EXPECT_FALSE(state.active().first()->quiet);
  advance(milliseconds(1500));
  EXPECT_TRUE(rings().empty());
  EXPECT_EQ(spoken.size(), 1u);
}

TEST_F(FiringTest, UrgentOrViolentBreaksThroughQuietHours) {
  quietHoursNow();
  // Either reason is enough by itself: the first alert is urgent with a standard profile, the
  // second violent but not marked urgent.
  fire(planned(u"r:u:1:0"_s, u"p_standard"_s, true));
  fire(planned(u"r:v:1:0"_s, u"p_violent"_s));
  EXPECT_FALSE(state.active()[0]->quiet);
  EXPECT_FALSE(state.active()[1]->quiet);
  EXPECT_EQ(rings().size(), 2u);
  withSettings([](Settings& s) { s.quietAllowUrgent = false; });
  // This one is both urgent and violent, yet with the permission off it stays quiet and the ring
  // count remains at 2.
  fire(planned(u"r:w:1:0"_s, u"p_violent"_s, true));
  EXPECT_TRUE(state.active()[0]->quiet);
  EXPECT_EQ(rings().size(), 2u);
}

TEST_F(FiringTest, ClearingAnItemWithoutAlertsLeavesOtherSoundsPlaying) {
  // A summary chime (or a profile preview) is playing; a reminder without a
  // raised alert is done meanwhile.
  state.sound().play(u"chime"_s, 5, 0.5);
  ASSERT_TRUE(state.sound().isPlaying());
  const ReminderPtr r = addReminder(u"quiet"_s, now() + hours(2), {0});
  // Completing an item stops the sound only when that removes a raised alert. This one is due in
  // two hours and has none.
  state.completeReminder(r, true);
  EXPECT_TRUE(state.sound().isPlaying());

  // Clearing the item whose alert is ringing stops it.
  const ReminderPtr ringing = addReminder(u"loud"_s, now() + minutes(1), {0});
  replan();
  advance(minutes(1));
  ASSERT_EQ(state.active().size(), 1);
  state.completeReminder(ringing, true);
  EXPECT_FALSE(state.sound().isPlaying());
}

TEST_F(FiringTest, InAGameSoftRingsAShortCappedChimeAndMuteRingsNothing) {
  withSettings([](Settings& s) { s.gameDetect = true; });
  gaming = [] { return true; };
  fire(planned(u"r:a:1:0"_s, u"p_violent"_s));
  EXPECT_TRUE(state.active().first()->inGame);
  // The default game sound swaps the profile's tone for the chime and cuts its full volume of 1.0
  // to 0.3.
  ASSERT_EQ(rings().size(), 1u);
  EXPECT_EQ(rings()[0].tone, "chime");
  EXPECT_DOUBLE_EQ(rings()[0].volume, 0.3);
  EXPECT_EQ(f.desktop.audio.fake(SoundEngine::kPlayerId).volumes().size(), 1u);  // never escalates
  // One microsecond on either side of the limit pins the ring length to exactly 3 s.
  advance(seconds(3) - microseconds(1));
  EXPECT_TRUE(state.sound().isPlaying());
  advance(microseconds(1));
  EXPECT_FALSE(state.sound().isPlaying());

  withSettings([](Settings& s) { s.gameSound = GameSound::mute; });
  fire(planned(u"r:b:1:0"_s, u"p_violent"_s));
  EXPECT_EQ(rings().size(), 1u);
}

TEST_F(FiringTest, AFailingGameCheckCountsAsNoGame) {
  withSettings([](Settings& s) { s.gameDetect = true; });
  // The exception must not escape the firing: the alert is raised as if no game were running. A
  // nag handles the same failure differently and keeps its last answer.
  gaming = []() -> bool { throw std::runtime_error("no display"); };
  fire(planned(u"r:a:1:0"_s));
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_FALSE(state.active().first()->inGame);
}

TEST_F(FiringTest, MissedRingsAShortQuietChimeAndNeverNags) {
  // The violent profile would nag and play its own tone; being missed overrides both. Its volume
  // of 1.0 is cut to 0.4, and since escalation still applies, the ring begins at 0.08.
  fire(planned(u"r:a:1:0"_s, u"p_violent"_s), true);
  const ActiveAlert& a = *state.active().first();
  EXPECT_TRUE(a.missed);
  EXPECT_FALSE(a.nextNag);
  ASSERT_EQ(rings().size(), 1u);
  EXPECT_EQ(rings()[0].tone, "chime");
  EXPECT_EQ(historyLines(), QStringList{u"missed: Water plants"_s});
  advance(seconds(3));
  EXPECT_FALSE(state.sound().isPlaying());
  // Escalation starts at a fifth of the capped volume.
  EXPECT_DOUBLE_EQ(rings()[0].volume, 0.4 * 0.2);
}

TEST_F(FiringTest, EffectiveVolume) {
  Settings s;
  // The base is profile volume times master volume, 0.9 * 0.5 = 0.45. A game then caps it:
  // min(0.45, 0.3) = 0.3.
  s.masterVolume = 0.5;
  ActiveAlert a{.alert = planned(u"r:a:1:0"_s), .profile = AlertProfile{.volume = 0.9}};
  EXPECT_DOUBLE_EQ(effectiveVolume(a, s), 0.45);
  a.inGame = true;
  EXPECT_DOUBLE_EQ(effectiveVolume(a, s), 0.3);
  s.gameSound = GameSound::mute;
  EXPECT_DOUBLE_EQ(effectiveVolume(a, s), 0.0);
  // Normal game sound lifts the game cap although inGame stays true, so the next step shows the
  // missed cap alone: min(0.45, 0.4) = 0.4.
  s.gameSound = GameSound::normal;
  EXPECT_DOUBLE_EQ(effectiveVolume(a, s), 0.45);
  a.missed = true;
  EXPECT_DOUBLE_EQ(effectiveVolume(a, s), 0.4);
  a.quiet = true;
  EXPECT_DOUBLE_EQ(effectiveVolume(a, s), 0.0);
  a.quiet = false;
  a.profile.intensity = AlertIntensity::silent;
  EXPECT_DOUBLE_EQ(effectiveVolume(a, s), 0.0);
}

TEST_F(FiringTest, AnAlertReplacesOnlyTheAlertOfTheSameItem) {
  // The ids are prefixes of one another on purpose: items must be compared whole, or "phone5"
  // would also remove "phone57".
  state.fireInfo(u"phone5"_s, u"Five"_s, {});
  state.fireInfo(u"phone57"_s, u"Fifty-seven"_s, {});
  state.fireInfo(u"remote1"_s, u"One"_s, {});
  state.fireInfo(u"remote12"_s, u"Twelve"_s, {});
  fire(planned(u"r:5:100:15"_s));
  fire(planned(u"r:57:100:0"_s));
  EXPECT_EQ(activeKeys(), (QStringList{"r:57:100:0", "r:5:100:15", "i:remote12:0", "i:remote1:0", "i:phone57:0",
                                       "i:phone5:0"}));
  state.fireInfo(u"phone5"_s, u"Five again"_s, {});
  state.fireInfo(u"remote1"_s, u"One again"_s, {});
  // Offset and snooze suffix do not count towards the item. The on-time alert replaces the
  // 15-minute warning, and the snoozed copy then replaces the on-time alert.
  fire(planned(u"r:5:100:0"_s));
  fire(planned(u"r:5:100:0|z999"_s));
  EXPECT_EQ(activeKeys(),
            (QStringList{"r:5:100:0|z999", "i:remote1:0", "i:phone5:0", "r:57:100:0", "i:remote12:0", "i:phone57:0"}));
  EXPECT_EQ(state.active()[1]->alert.title, "One again");
}

TEST_F(FiringTest, InfoAlert) {
  state.fireInfo(u"mailabc"_s, u"New mail"_s, u"From Ann"_s);
  const PlannedAlert& a = state.active().first()->alert;
  // The whole struct is compared, so fields not named here, such as due, must keep their defaults.
  EXPECT_EQ(a, (PlannedAlert{.key = u"i:mailabc:0"_s, .fireAt = now(), .kind = AlertKind::briefing,
                             .refId = u"mailabc"_s, .title = u"New mail"_s, .subtitle = u"From Ann"_s,
                             .profileId = u"p_gentle"_s}));
  EXPECT_EQ(state.active().first()->profile.id, "p_gentle");
  EXPECT_TRUE(historyLines().isEmpty());
}

TEST_F(FiringTest, TestAlertShowsHowAProfileBehavesHere) {
  const AlertProfile loud = state.profile(u"p_loud"_s);
  state.testAlert(loud);
  const ActiveAlert& a = *state.active().first();
  // The key contains the current milliseconds, so the clock must not move between testAlert() and
  // this comparison.
  EXPECT_EQ(a.alert, (PlannedAlert{.key = "t:" + QString::number(now().ms()) + ":0", .fireAt = now(),
                                   .kind = AlertKind::reminder, .refId = u"test"_s,
                                   .title = u"Test: Loud & persistent"_s,
                                   .subtitle = u"Loud repeating sound until you respond."_s, .due = now(),
                                   .profileId = u"p_loud"_s}));
  EXPECT_TRUE(historyLines().isEmpty());
  // A test alert rings like a real one but leaves no trace in the history or the fired records.
  EXPECT_TRUE(state.alertState().fired.empty());
  ASSERT_EQ(rings().size(), 1u);
  EXPECT_EQ(rings()[0].tone, "alarm");
}

TEST_F(FiringTest, ProfileLookupFallsBack) {
  EXPECT_EQ(state.profile(u"p_violent"_s).id, "p_violent");
  withSettings([](Settings& s) { s.defaultProfileId = u"p_gentle"_s; });
  EXPECT_EQ(state.profile(u"gone"_s).id, "p_gentle");
  // With both the requested id and the default id unknown, the lookup ends at the first profile in
  // the list.
  withSettings([](Settings& s) { s.defaultProfileId = u"also gone"_s; });
  EXPECT_EQ(state.profile(u"gone"_s).id, state.profiles().first()->id);
}

}  // namespace
