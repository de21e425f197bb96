/*
 * Checks the advice drawn from how someone uses the program. A HabitBuilder collects settings,
 * history entries, answers to alerts and read-outs, and its advisor() makes a HabitAdvisor from
 * them. The tests then look at the days it recognises, its observations in words, and its tips. A
 * tip has an id, wording and an apply step that changes a Settings object. Most cases sit right
 * beside a limit, and since the builder gathers data over a test, many clear part of it between
 * steps.
 */
#include "core/habits/habit_advisor.h"
#include "core/settings/settings.h"
#include "support/habit_builder.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::HabitBuilder;
using std::chrono::hours;
using std::chrono::minutes;

namespace {

// Noon on a Wednesday. A moment a whole number of days earlier therefore falls at minute 720 of
// its day.
const Time kNow = Time::fromLocal(2026, 12, 16, 12, 0);

// Days of exactly 24 hours, cut to whole seconds; fractions of a day are allowed.
Duration daysAgo(double d) { return seconds(std::int64_t(d * 86'400)); }

class HabitAdvisorTest : public ::testing::Test {
 protected:
  // Fresh for each test, but within a test everything added stays until it is cleared.
  HabitBuilder b{kNow};
};

TEST_F(HabitAdvisorTest, PercentileRoundsHalvesAwayFromZero) {
  // The index is p times one less than the number of values, taken in sorted order. For four
  // values and 0.5 that is 1.5, rounded up to 2, which is the value 3.
  const struct {
    std::vector<std::int64_t> values;
    double p;
    std::int64_t expected;
  } cases[] = {
      {{5}, 0.5, 5},
      {{4, 1, 3, 2}, 0.5, 3},              // index 1.5 → 2, not banker's 2 → 1
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0.25, 4},  // 2.5 → 3
      {{10, 1, 5}, 0.2, 1},                // 0.4 → 0
      {{1, 2, 3, 4, 5, 6}, 0.8, 5},        // 4.0
      {{3, 1, 2}, 0.75, 3},                // 1.5 → 2
  };
  for (const auto& c : cases) EXPECT_EQ(HabitAdvisor::_pct(c.values, c.p), c.expected);
}

TEST_F(HabitAdvisorTest, TimesOfDayOnBothClocks) {
  const struct {
    std::int64_t minutes;
    const char* twelve;
    const char* twentyFour;
  } cases[] = {
      {-30, "11:30 PM", "23:30"}, {1440, "12 AM", "00:00"}, {425, "7:05 AM", "07:05"},
      {720, "12 PM", "12:00"},    {420, "7 AM", "07:00"},   {1439, "11:59 PM", "23:59"},
  };
  for (const auto& c : cases) {
    // The advisor is made anew after the setting changes, so it works with the new clock.
    b.settings.use24h = false;
    EXPECT_EQ(b.advisor()._hm(c.minutes), c.twelve);
    b.settings.use24h = true;
    EXPECT_EQ(b.advisor()._hm(c.minutes), c.twentyFour);
  }
}

TEST_F(HabitAdvisorTest, DurationsAndIntervalsInWords) {
  // Rounded to the nearest unit, with halves going up: 89 seconds is 1 minute and 90 is 2. 3599
  // seconds round to 60 minutes and so become an hour. Hours keep one decimal: 4500 seconds is
  // 1.25 hours, shown as 1.3.
  const std::pair<std::int64_t, const char*> durations[] = {
      {0, "0 seconds"},      {1, "1 second"},      {45, "45 seconds"},   {89, "1 minute"},
      {90, "2 minutes"},     {3599, "1 hour"},     {4500, "1.3 hours"},  {5400, "1.5 hours"},
      {7200, "2 hours"},     {36000, "10 hours"},
  };
  for (const auto& [s, text] : durations) EXPECT_EQ(HabitAdvisor::_dur(s), text) << s;
  // These follow the word "every", so 60 minutes is just "hour", without a number.
  const std::pair<std::int64_t, const char*> intervals[] = {
      {45, "45 minutes"}, {60, "hour"}, {90, "1 h 30 min"}, {120, "2 hours"}};
  for (const auto& [m, text] : intervals) EXPECT_EQ(HabitAdvisor::_every(m), text) << m;
}

TEST_F(HabitAdvisorTest, BasisWaitsForAWeek) {
  EXPECT_EQ(b.advisor().basis(), "Suggestions start after about a week of use.");
  b.spoke(1, "alert");
  EXPECT_EQ(b.advisor().basis(), "Suggestions start after about a week of use (so far: 1 thing noticed).");

  // Adds five things a day: 30 here and the read-out from before make 31.
  b.activeDays(6, 480, 1200);
  const HabitAdvisor six = b.advisor();
  EXPECT_EQ(six.days().size(), 6u);
  // Six days are one too few for a usual day.
  EXPECT_FALSE(six.usualDay());
  EXPECT_EQ(six.basis(), "Suggestions start after about a week of use (so far: 31 things noticed).");

  // Another 35 things bring the total to 66. Six of the dates were there already, so there are
  // seven days, not thirteen.
  b.activeDays(7, 480, 1200);
  const HabitAdvisor seven = b.advisor();
  EXPECT_EQ(seven.days().size(), 7u);
  EXPECT_EQ(seven.usualDay(), HabitAdvisor::Day(480, 1200));
  EXPECT_EQ(seven.basis(), "Learning from 66 things you did over 7 days.");
}

TEST_F(HabitAdvisorTest, ActivityIsThisComputersRecentDoing) {
  b.entry(kNow - hours(1), "done");                   // today: counted, but no day
  b.entry(kNow - daysAgo(1), "edited", "desk");       // this computer
  b.entry(kNow - daysAgo(1), "edited", "laptop");     // another computer
  b.entry(kNow - daysAgo(2), "alert");                // not something the user did
  b.entry(kNow - daysAgo(30), "added");               // exactly 30 days: outside
  b.entry(kNow + hours(1), "edited");                 // a clock set back
  // This answer falls at the same moment as the edit on this computer, and that moment appears
  // once in the list.
  b.answer(daysAgo(31), "reminder", "done", 30 * 86'400);  // raised 31 days ago, answered yesterday
  b.answer(daysAgo(3), "reminder", "done", 60);
  b.data.opens.push_back(kNow - daysAgo(4));
  const HabitAdvisor a = b.advisor();
  // Oldest first, whatever order things were added in. A reminder counts when it was answered, not
  // when it was raised, hence the extra 60 seconds.
  EXPECT_EQ(a.activity(), (std::vector<Time>{kNow - daysAgo(4), kNow - daysAgo(3) + seconds(60),
                                             kNow - daysAgo(1), kNow - hours(1)}));
  // The days 4, 3 and 1 before today.
  EXPECT_EQ(a.days().size(), 3u);
  // A single thing on a day makes its start and end the same, here noon.
  EXPECT_EQ(a.days().front(), HabitAdvisor::Day(720, 720));
}

TEST_F(HabitAdvisorTest, AUsualDayIsFourHoursOrMore) {
  // One minute short of four hours.
  b.activeDays(7, 480, 480 + 239);
  EXPECT_FALSE(b.advisor().usualDay());
  // Without this the shorter days would still be in the history beside the new ones.
  b.history.clear();
  b.activeDays(7, 480, 480 + 240);
  EXPECT_EQ(b.advisor().usualDay(), HabitAdvisor::Day(480, 720));
  EXPECT_EQ(b.advisor().noticed(), QStringList{"You're usually around from 8 AM to 12 PM."});
}

TEST_F(HabitAdvisorTest, ObservationsInWords) {
  // The arguments are how many, how long ago, the kind, what was done and the seconds it took. A
  // snooze adds its minutes.
  b.answers(2, daysAgo(2), "reminder", "done", 0);
  b.answers(1, daysAgo(2), "event", "snooze", 0, 10);
  b.answer(daysAgo(2), "reminder", "dismiss", 0);
  b.answer(daysAgo(40), "reminder", "done", 0);  // too old for speed, still a snooze window
  // Only four recent answers so far, and a single snooze: too little for a sentence on either.
  EXPECT_EQ(b.advisor().noticed(), QStringList());
  // The fifth recent answer, and the second snooze.
  b.answer(daysAgo(1), "event", "snooze", 0, 15);
  // Too old for the speed sentence, but it counts as the third snooze. The middle of 5, 10 and 15
  // gives "usually for 10 minutes".
  b.answer(daysAgo(50), "reminder", "snooze", 0, 5);
  // E-mail pop-ups are counted apart from alerts, so the alert sentence still speaks of the last
  // 5. Each took a minute to close, hence 0 of 6.
  b.answers(6, daysAgo(3), "email", "dismiss", 60);
  b.spoke(1, "phone");
  EXPECT_EQ(b.advisor().noticed(),
            (QStringList{"You usually answer alerts within 1 second. Of the last 5: 2 ticked off, 2 snoozed, 1 dismissed.",
                         "When you snooze, it's usually for 10 minutes.",
                         "1 read-out here in the last two weeks.",
                         "You closed 0 of 6 email pop-ups within a few seconds."}));
  b.spoke(2, "alert", 2);
  // Ticking a pop-up off quickly counts as closing it in this sentence.
  b.answers(5, daysAgo(1), "phone", "done", 3);
  const QStringList said = b.advisor().noticed();
  EXPECT_TRUE(said.contains("3 read-outs here in the last two weeks; you stopped 2 partway.")) << said.join('\n').toStdString();
  EXPECT_TRUE(said.contains("You closed 5 of 5 phone notification pop-ups within a few seconds."));
}

// Keeps the order of the tips, so comparing ids checks the order as well.
QStringList idsOf(const std::vector<Tip>& tips) {
  QStringList ids;
  for (const Tip& t : tips) ids << t.id;
  return ids;
}

TEST_F(HabitAdvisorTest, SpokenUpdatesStoppedTooOften) {
  b.settings.narrationEnabled = true;
  // Five spoken updates, three of them stopped partway.
  b.spoke(5, "narration", 3);
  // The interval is doubled, up to 240 minutes. From 121 that would go past the limit, so
  // switching the updates off is suggested instead.
  const std::pair<std::int64_t, const char*> cases[] = {
      {60, "narrationEvery:120"}, {120, "narrationEvery:240"}, {121, "narration:off"}, {15, "narrationEvery:30"}};
  for (const auto& [every, id] : cases) {
    b.settings.narrationEvery = every;
    EXPECT_EQ(idsOf(b.advisor().tips()), QStringList{id}) << every;
  }
  b.settings.narrationEvery = 60;
  // Takes a copy, since the list of tips is gone at the end of the statement. An empty list makes
  // at() throw.
  const Tip tip = b.advisor().tips().at(0);
  EXPECT_EQ(tip.title, "Spoken updates every 2 hours");
  EXPECT_EQ(tip.text, "You stopped 3 of the last 5 spoken updates partway. Every hour may be more than you need.");
  EXPECT_EQ(tip.button, "Every 2 hours");
  EXPECT_EQ(tip.icon, "schedule");
  Settings s;
  // Changes the Settings it is given, here a separate object.
  tip.apply(s);
  EXPECT_EQ(s.narrationEvery, 120);

  b.settings.narrationEvery = 121;
  EXPECT_EQ(b.advisor().tips().at(0).text,
            "You stopped 3 of the last 5 spoken updates partway. You can still ask for one any time.");

  // With the voice off on this computer there is nothing left to make quieter.
  b.settings.voiceHere = VoiceHere::off;
  EXPECT_TRUE(b.advisor().tips().empty());
}

TEST_F(HabitAdvisorTest, TooMuchNeedsThreeStoppedAndFortyPercent) {
  b.settings.narrationEnabled = true;
  // 3 of 8 is 37.5 percent, just below the limit.
  b.spoke(8, "narration", 3);
  EXPECT_TRUE(b.advisor().tips().empty());
  b.data.spoken.clear();
  // All were stopped, but two are too few.
  b.spoke(2, "narration", 2);
  EXPECT_TRUE(b.advisor().tips().empty());
  // If these or the next three counted, five of five would be stopped and a tip would appear.
  b.spoke(3, "narration", 3, false, daysAgo(15));  // too old to count
  b.spoke(3, "narration", 3, true);                // asked for: not counted
  EXPECT_TRUE(b.advisor().tips().empty());
}

TEST_F(HabitAdvisorTest, PhoneAndMailReadOuts) {
  b.settings.readOutDetail = ReadOutDetail::full;
  // Both kinds are stopped often enough, and both lead to the same setting, so two tips share one
  // id.
  b.spoke(5, "phone", 3).spoke(4, "email", 4);
  std::vector<Tip> tips = b.advisor().tips();
  ASSERT_EQ(tips.size(), 2u);
  EXPECT_EQ(tips[0].id, "readOutDetail:brief");
  EXPECT_EQ(tips[0].icon, "phone");
  EXPECT_EQ(tips[0].text,
            "You stopped 3 of the last 5 phone notifications read out partway. Brief reads just who it's from and the headline.");
  EXPECT_EQ(tips[1].id, "readOutDetail:brief");
  EXPECT_EQ(tips[1].icon, "email");
  Settings s;
  s.readOutDetail = ReadOutDetail::full;
  tips[1].apply(s);
  EXPECT_EQ(s.readOutDetail, ReadOutDetail::brief);

  // Saying no is remembered by id, so one refusal silences both tips.
  b.data.setNo("readOutDetail:brief", (kNow - daysAgo(3)).ms());
  EXPECT_TRUE(b.advisor().tips().empty());

  // Already brief, the next step is to switch the read-outs off. Those ids are different, so the
  // refusal above does not cover them.
  b.settings.readOutDetail = ReadOutDetail::brief;
  tips = b.advisor().tips();
  EXPECT_EQ(idsOf(tips), (QStringList{"phoneSpeak:off", "emailSpeak:off"}));
  EXPECT_EQ(tips[1].title, "Stop reading out new emails");
  tips[0].apply(s);
  EXPECT_FALSE(s.phoneSpeak);
}

TEST_F(HabitAdvisorTest, OtherReadOutSwitches) {
  // A switch has to be on before turning it off can be suggested.
  b.settings.narrationSpeakAlerts = true;
  b.settings.aiSpeakReplies = true;
  b.settings.noteReadOnClose = true;
  b.spoke(3, "alert", 3).spoke(3, "ai", 3).spoke(3, "notes", 3);
  const std::vector<Tip> tips = b.advisor().tips();
  EXPECT_EQ(idsOf(tips), (QStringList{"speakAlerts:off", "aiSpeak:off", "noteReadOnClose:off"}));
  EXPECT_EQ(tips[2].text, "You stopped 3 of the last 3 notes read on closing partway.");
  // Starts with the three switches on, so the checks below show that each tip turned its own off.
  Settings s = b.settings;
  for (const Tip& t : tips) t.apply(s);
  EXPECT_FALSE(s.narrationSpeakAlerts || s.aiSpeakReplies || s.noteReadOnClose);
}

TEST_F(HabitAdvisorTest, SummariesAskedFor) {
  // None stopped and all asked for: a sign of wanting more, not less.
  b.spoke(5, "narration", 0, true, daysAgo(2));
  b.spoke(3, "narration", 0, true, daysAgo(8));  // last week
  b.settings.narrationEnabled = true;
  // The shorter interval is not simply half: 90 minutes leads to 30 and 120 to 60, while 45 brings
  // no tip.
  b.settings.narrationEvery = 90;
  std::vector<Tip> tips = b.advisor().tips();
  ASSERT_EQ(idsOf(tips), QStringList{"narrationEvery:30"});
  EXPECT_EQ(tips[0].text, "You asked for an extra read-out 5 times this week, on top of the one every 1 h 30 min.");
  b.settings.narrationEvery = 45;
  EXPECT_TRUE(b.advisor().tips().empty());
  b.settings.narrationEvery = 120;
  EXPECT_EQ(idsOf(b.advisor().tips()), QStringList{"narrationEvery:60"});

  // With the updates off, the same requests lead to switching them on.
  b.settings.narrationEnabled = false;
  tips = b.advisor().tips();
  ASSERT_EQ(idsOf(tips), QStringList{"narration:on"});
  EXPECT_EQ(tips[0].text, "You asked for a read-out of your day 5 times this week. Mirel Pindle can do it by itself.");

  // A usual day from 7:20 AM to 10:10 PM is widened to full hours, 7 AM to 11 PM, so the updates
  // cover all of it.
  b.activeDays(7, 7 * 60 + 20, 22 * 60 + 10);
  tips = b.advisor().tips();
  // More activity can bring further tips as well, so only the first is looked at.
  ASSERT_FALSE(tips.empty());
  EXPECT_EQ(tips[0].text,
            "You asked for a read-out of your day 5 times this week. Mirel Pindle can do it by itself, between 7 AM and 11 PM.");
  Settings s;
  tips[0].apply(s);
  EXPECT_TRUE(s.narrationEnabled);
  EXPECT_EQ(s.narrationEvery, 120);
  EXPECT_EQ(s.narrationFrom, 420);
  EXPECT_EQ(s.narrationTo, 1380);
}

TEST_F(HabitAdvisorTest, QuietHoursFromTheLongestQuietRun) {
  b.settings.morningBriefing = true;  // keeps the day tips out of the way
  // One alert at 2 AM on each of the last three days, inside the quiet run.
  for (int d = 1; d <= 3; ++d) b.entry(kNow.startOfDay().addDays(-d) + hours(2), "alert");
  b.activeHours(7, 7, 23);  // quiet from 23:00 to 07:00
  std::vector<Tip> tips = b.advisor().tips();
  // The run crosses midnight, so its start, minute 1380, is larger than its end, 420.
  ASSERT_EQ(idsOf(tips), QStringList{"quiet:1380-420"});
  EXPECT_EQ(tips[0].title, "Quiet hours 11 PM – 7 AM");
  EXPECT_EQ(tips[0].text,
            "You're not usually around between 11 PM and 7 AM, but alerts, notifications or read-outs went off 3 times "
            "then this month. Quiet hours keep it silent then; urgent alerts still get through.");
  Settings s;
  // Off beforehand, to show that the tip switches it on and urgent alerts can still get through.
  s.quietAllowUrgent = false;
  tips[0].apply(s);
  EXPECT_TRUE(s.quietHoursEnabled && s.quietAllowUrgent);
  EXPECT_EQ(s.quietStart, 1380);
  EXPECT_EQ(s.quietEnd, 420);

  b.settings.quietHoursEnabled = true;
  EXPECT_TRUE(b.advisor().tips().empty());
  b.settings.quietHoursEnabled = false;
  b.history.removeLast();  // two loud moments only
  b.history.removeAt(0);
  // The activity is added again so that the quiet run still stands; what is lacking is a third
  // loud moment.
  b.activeHours(7, 7, 23);
  EXPECT_TRUE(b.advisor().tips().empty());
}

TEST_F(HabitAdvisorTest, QuietRunsOfFourAndFifteenHoursDoNotCount) {
  b.settings.morningBriefing = true;
  b.settings.narrationEnabled = false;
  // Activity from 4 to 24 leaves 4 quiet hours, and from 9 to 18 leaves 15. The alerts at 1 AM lie
  // inside both runs, so only their length can rule out the tip.
  for (const auto& [from, to] : {std::pair{4, 24}, std::pair{9, 18}}) {
    b.history.clear();
    for (int d = 1; d <= 3; ++d) b.entry(kNow.startOfDay().addDays(-d) + hours(1), "alert");
    b.activeHours(7, from, to);
    EXPECT_TRUE(b.advisor().tips().empty()) << from;
  }
}

TEST_F(HabitAdvisorTest, FirstSnooze) {
  // The most frequent length must make up enough of the snoozes: 3 of 5 will do, 2 of 5 will not.
  // The title puts the length in words, while the button always shows minutes.
  const struct {
    std::vector<std::int64_t> snoozes;
    const char* id;
    const char* title;
    const char* button;
  } cases[] = {
      {{10, 10, 10, 15, 15}, "snooze:10", "Make 10 minutes your first snooze", "Use 10 min"},
      {{10, 10, 15, 15, 30}, nullptr, nullptr, nullptr},
      {{60, 60, 60, 5, 10}, "snooze:60", "Make 1 hour your first snooze", "Use 60 min"},
      {{90, 90, 90, 90, 90}, "snooze:90", "Make 1 h 30 min your first snooze", "Use 90 min"},
      {{15, 15, 10, 10, 5, 5}, nullptr, nullptr, nullptr},  // three ties of 2: 5 wins, 2 of 6 is too few
  };
  for (const auto& c : cases) {
    b.data.answers.clear();
    for (std::int64_t z : c.snoozes) b.answer(daysAgo(5), "reminder", "snooze", 20, z);
    const std::vector<Tip> tips = b.advisor().tips();
    // A row without an id expects no tip.
    if (!c.id) {
      EXPECT_TRUE(tips.empty()) << c.snoozes.size();
      continue;
    }
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].id, c.id);
    EXPECT_EQ(tips[0].title, c.title);
    EXPECT_EQ(tips[0].button, c.button);
  }
  b.data.answers.clear();
  for (std::int64_t z : {10, 10, 10, 15, 15}) b.answer(daysAgo(5), "reminder", "snooze", 20, z);
  const Tip tip = b.advisor().tips().at(0);
  EXPECT_EQ(tip.text, "You picked 10 minutes 3 of the last 5 times you snoozed. It would come first on alerts, and be "
                      "the one the Snooze button on notifications uses.");
  Settings s;
  tip.apply(s);
  // The chosen length moves to the front. The others keep their order and 10 is not listed twice.
  EXPECT_EQ(s.snoozePresets, (std::vector<std::int64_t>{10, 5, 15, 30, 60}));
  // Once 10 minutes comes first there is nothing left to suggest.
  b.settings.snoozePresets = s.snoozePresets;
  EXPECT_TRUE(b.advisor().tips().empty());
}

TEST_F(HabitAdvisorTest, StrongerProfileLadder) {
  b.answers(8, daysAgo(2), "reminder", "done", 1000);
  // Each tip goes one step up, and silent and gentle both lead to standard. There is none from
  // loud on, and none for a profile outside the ladder.
  const std::pair<const char*, const char*> cases[] = {
      {"p_silent", "profile:p_standard"}, {"p_gentle", "profile:p_standard"}, {"p_standard", "profile:p_loud"},
      {"p_loud", nullptr},                {"p_violent", nullptr},             {"mine", nullptr},
  };
  for (const auto& [profile, id] : cases) {
    b.settings.defaultProfileId = profile;
    EXPECT_EQ(idsOf(b.advisor().tips()), id ? QStringList{id} : QStringList()) << profile;
  }
  b.settings.defaultProfileId = "p_standard";
  const Tip tip = b.advisor().tips().at(0);
  // 1000 seconds is 16.7 minutes, rounded to 17.
  EXPECT_EQ(tip.text, "Your reminders usually sit for about 17 minutes before you answer them. Loud & persistent keeps "
                      "reminding you every few minutes until you do.");
  EXPECT_EQ(tip.button, "Use Loud & persistent");
  Settings s;
  tip.apply(s);
  EXPECT_EQ(s.defaultProfileId, "p_loud");

  // Answers to alerts planned with the old profile no longer count.
  b.data.answers.clear();
  // The last argument is the profile the alerts were planned with. It differs from the current
  // default, p_standard.
  b.answers(8, daysAgo(2), "reminder", "done", 1000, 0, 0, "p_gentle");
  EXPECT_TRUE(b.advisor().tips().empty());
  b.answers(1, daysAgo(2), "reminder", "done", 900);
  // With p_gentle as the default the same eight answers count again.
  b.settings.defaultProfileId = "p_gentle";
  EXPECT_EQ(idsOf(b.advisor().tips()), QStringList{"profile:p_standard"});
}

TEST_F(HabitAdvisorTest, EarlyWarningsWavedAway) {
  // The final 60 means these reminders came an hour before they were due.
  b.answers(6, daysAgo(2), "reminder", "dismiss", 20, 0, 60);
  const struct {
    std::vector<std::int64_t> offsets;
    std::vector<std::int64_t> after;
  } cases[] = {{{1440, 60}, {1440}}, {{60, 60}, {0}}};
  for (const auto& c : cases) {
    b.settings.defaultOffsets = c.offsets;
    const std::vector<Tip> tips = b.advisor().tips();
    ASSERT_EQ(idsOf(tips), QStringList{"offset:-60"});
    Settings s;
    s.defaultOffsets = c.offsets;
    tips[0].apply(s);
    EXPECT_EQ(s.defaultOffsets, c.after);
  }
  // With the early warning as the only entry, no tip is given.
  b.settings.defaultOffsets = {60};
  EXPECT_TRUE(b.advisor().tips().empty());

  b.data.answers.clear();
  // Clearing all alerts counts as waving away and ticking off does not, which makes 5 of 6.
  b.answers(5, daysAgo(2), "reminder", "clearAll", 20, 0, 90).answers(1, daysAgo(2), "reminder", "done", 20, 0, 90);
  b.answers(6, daysAgo(2), "reminder", "dismiss", 20, 0, 30);
  b.settings.defaultOffsets = {0, 30, 90};
  const std::vector<Tip> tips = b.advisor().tips();
  // The 90-minute warning comes first although the settings list 30 before it.
  ASSERT_EQ(idsOf(tips), (QStringList{"offset:-90", "offset:-30"}));
  EXPECT_EQ(tips[0].title, "Drop the 1-hour early warning");
  EXPECT_EQ(tips[0].text, "You waved away 5 of the last 6 reminders that came 90 minutes early, and answered them at "
                          "the due time instead.");
  EXPECT_EQ(tips[1].title, "Drop the 30-minute early warning");
}

TEST_F(HabitAdvisorTest, PopUpsClosedAtOnce) {
  b.settings.phonePopup = true;
  // 17 closed after 4 seconds and 3 after 40, so 17 of 20 were quick.
  b.answers(17, daysAgo(3), "phone", "dismiss", 4).answers(3, daysAgo(3), "phone", "dismiss", 40);
  std::vector<Tip> tips = b.advisor().tips();
  ASSERT_EQ(idsOf(tips), QStringList{"phonePopup:off"});
  EXPECT_EQ(tips[0].text, "You closed 17 of the last 20 phone notification pop-ups within a few seconds. They would "
                          "still show on the widget and in History.");
  Settings s;
  s.phonePopup = true;
  tips[0].apply(s);
  EXPECT_FALSE(s.phonePopup);

  // Ticked off is not waved away: this leaves 14 of 20, too few for the tip.
  for (int i = 0; i < 3; ++i) b.data.answers[std::size_t(i)].h = "done";
  EXPECT_TRUE(b.advisor().tips().empty());

  b.answers(15, daysAgo(1), "email", "dismiss", 0);
  EXPECT_EQ(idsOf(b.advisor().tips()), QStringList{"emailPopup:off"});
  // Without e-mail alerts there are no such pop-ups to switch off.
  b.settings.emailAlerts = false;
  EXPECT_TRUE(b.advisor().tips().empty());
}

TEST_F(HabitAdvisorTest, MorningBriefingAndDeclines) {
  b.activeDays(7, 465, 1200);
  std::vector<Tip> tips = b.advisor().tips();
  // The id holds the minute of the day, 465 for 7:45 AM, which is also the value that gets
  // applied.
  ASSERT_EQ(idsOf(tips), QStringList{"briefing:465"});
  EXPECT_EQ(tips[0].title, "A morning briefing at 7:45 AM");
  EXPECT_EQ(tips[0].text, "Most days you get going around 7:45 AM. A short note then would list what's on today.");
  Settings s;
  tips[0].apply(s);
  EXPECT_TRUE(s.morningBriefing);
  EXPECT_EQ(s.morningBriefingAt, 465);

  // A refusal holds for 45 days: after 44 the tip stays away, and at 45 it may come back.
  b.data.setNo("briefing:465", (kNow - daysAgo(44)).ms());
  EXPECT_TRUE(b.advisor().tips().empty());
  b.data.setNo("briefing:465", (kNow - daysAgo(45)).ms());
  EXPECT_EQ(idsOf(b.advisor().tips()), QStringList{"briefing:465"});
}

TEST_F(HabitAdvisorTest, SpokenUpdatesMatchTheDay) {
  // Already on, so no briefing tip joins the one tested here.
  b.settings.morningBriefing = true;
  b.settings.narrationEnabled = true;
  // Updates run from 6 AM to 11 PM, clearly wider than the day below.
  b.settings.narrationFrom = 360;
  b.settings.narrationTo = 1380;
  // 8:10 AM is taken down to 8 and 8:40 PM up to 9, so the suggested window is 480 to 1260 and the
  // usual day fits inside it. The tip's text still names the exact times.
  b.activeDays(7, 8 * 60 + 10, 20 * 60 + 40);
  const std::vector<Tip> tips = b.advisor().tips();
  ASSERT_EQ(idsOf(tips), QStringList{"narrationWindow:480-1260"});
  EXPECT_EQ(tips[0].title, "Spoken updates 8 AM – 9 PM");
  EXPECT_EQ(tips[0].text, "You usually start around 8:10 AM and finish around 8:40 PM, but updates run from 6 AM to 11 PM.");
}

}  // namespace
