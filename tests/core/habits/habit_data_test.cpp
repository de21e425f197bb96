/*
 * Checks how a habit record is written to JSON and read back, and what prune() removes. The
 * reading tests separate odd entries, which are skipped or filled with defaults, from values that
 * make the whole read throw. The pruning tests build lists around one fixed instant, so every age
 * limit can be hit to the millisecond.
 */
#include "core/habits/habit_data.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

const Time kDataNow = Time::fromMs(1'800'000'000'000);

AlertAnswer answerAt(Time t) { return {t, "reminder", "done", 0, 3, 0, ""}; }
Spoken spokenAt(Time t) { return {t, "alert", false, false}; }

// The second answer shows that z, o and p are left out when zero or empty, while s is written even
// as 0. Likewise cut and ask appear only when true.
TEST(HabitData, WritesMembersAndOptionalKeysInOrder) {
  HabitData d;
  d.answers.push_back({Time::fromMs(1000), "event", "snooze", 10, 42, 15, "p1"});
  d.answers.push_back({Time::fromMs(2000), "other", "dismiss", 0, 0, 0, ""});
  d.spoken.push_back({Time::fromMs(3000), "narration", true, true});
  d.spoken.push_back({Time::fromMs(4000), "alert", false, false});
  d.opens.push_back(Time::fromMs(5000));
  d.setNo("quiet", 6000);
  d.setNo("voice", 7000);
  d.setNo("quiet", 8000);  // overwritten in place
  d.announced = {"voice", "quiet"};
  d.lastAnnounced = 9000;
  EXPECT_EQ(dumpCompact(d.toJson()),
            R"({"answers":[{"t":1000,"w":"event","h":"snooze","z":10,"s":42,"o":15,"p":"p1"},)"
            R"({"t":2000,"w":"other","h":"dismiss","s":0}],)"
            R"("spoken":[{"t":3000,"src":"narration","cut":true,"ask":true},{"t":4000,"src":"alert"}],)"
            R"("opens":[5000],"no":{"quiet":8000,"voice":7000},"announced":["voice","quiet"],"lastAnnounced":9000})");
  EXPECT_EQ(HabitData::fromJson(d.toJson()).toJson(), d.toJson());
}

TEST(HabitData, NegativeOffsetIsWritten) {
  // The offset is dropped only at 0, so a check for o > 0 would lose the -5.
  EXPECT_EQ(dumpCompact(AlertAnswer{Time::fromMs(1), "event", "done", 0, 1, -5, ""}.toJson()),
            R"({"t":1,"w":"event","h":"done","s":1,"o":-5})");
}

TEST(HabitData, ReadsToleratingMissingAndOddMembers) {
  const Json j = Json::parse(R"({
    "answers": [{"t": 1500.9, "s": 2.7}, 5, "x", {"w": 7, "h": "snooze", "z": 5, "p": "prof"}],
    "spoken": [{"t": 10, "src": "ai", "cut": 1, "ask": true}, null],
    "opens": [100, "nope", 200.5],
    "no": {"a": 12.9, "b": null},
    "announced": ["a", 3, "a"]
  })");
  // The bare 5, "x" and null are skipped, leaving two answers and one read-out. Fractions are cut,
  // not rounded: 1500.9 gives 1500 and 2.7 gives 2. A missing t becomes the epoch, and the number
  // 7 becomes the text "7". The repeated "a" in announced is kept once.
  const HabitData d = HabitData::fromJson(j);
  ASSERT_EQ(d.answers.size(), 2u);
  EXPECT_EQ(d.answers[0].t, Time::fromMs(1500));
  EXPECT_EQ(d.answers[0].w, "other");
  EXPECT_EQ(d.answers[0].h, "dismiss");
  EXPECT_EQ(d.answers[0].s, 2);
  EXPECT_EQ(d.answers[1].t, Time::epoch());
  EXPECT_EQ(d.answers[1].w, "7");
  EXPECT_EQ(d.answers[1].z, 5);
  EXPECT_EQ(d.answers[1].p, "prof");
  ASSERT_EQ(d.spoken.size(), 1u);
  EXPECT_FALSE(d.spoken[0].cut);  // only exactly true counts
  EXPECT_TRUE(d.spoken[0].asked);
  EXPECT_EQ(d.opens, (std::vector<Time>{Time::fromMs(100), Time::fromMs(200)}));
  EXPECT_EQ(d.no, (std::vector<std::pair<QString, std::int64_t>>{{"a", 12}, {"b", 0}}));
  EXPECT_EQ(d.announced, (QStringList{"a", "3"}));
  EXPECT_EQ(d.lastAnnounced, 0);
}

TEST(HabitData, AnswersOrSpokenOfTheWrongKindCountAsEmpty) {
  const HabitData d = HabitData::fromJson(Json::parse(R"({"answers": {"t": 1}, "spoken": "x", "lastAnnounced": 4})"));
  // isEmpty() ignores lastAnnounced, which is 4 here.
  EXPECT_TRUE(d.isEmpty());
  EXPECT_EQ(d.lastAnnounced, 4);
  EXPECT_TRUE(HabitData::fromJson(Json::parse("[1]")).isEmpty());
}

// One bad value costs the whole document here. A string inside the "opens" list is merely skipped,
// as above, but an object in place of the list throws, and so does a string value under "no". 9e15
// would fit a 64-bit integer and is still refused as a time.
TEST(HabitData, WholeReadFailsOnMembersOfTheWrongKind) {
  for (const char* text : {
           R"({"lastAnnounced": "yesterday"})",
           R"({"opens": {}})",
           R"({"announced": "a"})",
           R"({"no": []})",
           R"({"no": {"a": "x"}})",
           R"({"answers": [{"t": "noon"}]})",
           R"({"answers": [{"z": true}]})",
           R"({"spoken": [{"t": 1e300}]})",
           R"({"opens": [9e15]})",
       }) {
    EXPECT_THROW(HabitData::fromJson(Json::parse(text)), JsonFormatError) << text;
  }
}

TEST(HabitData, PruneDropsObservationsOlderThanSixtyDays) {
  // 5,184,000 s is 60 × 86,400. The limit is inclusive: an entry exactly at the edge stays, one a
  // millisecond older goes.
  const Time edge = kDataNow - seconds(5'184'000);
  HabitData d;
  d.answers = {answerAt(edge - seconds(1)), answerAt(edge), answerAt(kDataNow)};
  d.spoken = {spokenAt(edge - milliseconds(1)), spokenAt(edge + seconds(1))};
  d.opens = {edge - days(1), edge};
  d.prune(kDataNow);
  ASSERT_EQ(d.answers.size(), 2u);
  EXPECT_EQ(d.answers[0].t, edge);
  ASSERT_EQ(d.spoken.size(), 1u);
  EXPECT_EQ(d.opens, std::vector<Time>{edge});
}

TEST(HabitData, PruneForgetsDeclinesOlderThanOneHundredTwentyDaysButKeepsAnnouncements) {
  // 10,368,000 s is 120 days, twice the span for observations. Declines store plain milliseconds,
  // hence ms().
  const std::int64_t edge = (kDataNow - seconds(10'368'000)).ms();
  HabitData d;
  d.setNo("old", edge - 1);
  d.setNo("edge", edge);
  d.setNo("new", kDataNow.ms());
  d.announced = {"ancient"};
  d.lastAnnounced = 1;
  d.prune(kDataNow);
  EXPECT_EQ(d.no, (std::vector<std::pair<QString, std::int64_t>>{{"edge", edge}, {"new", kDataNow.ms()}}));
  EXPECT_EQ(d.announced, QStringList{"ancient"});
  EXPECT_EQ(d.lastAnnounced, 1);
}

TEST(HabitData, PruneKeepsTheLastFifteenHundredOfEachList) {
  HabitData d;
  // All entries are far younger than 60 days, so only the count limit acts. It cuts from the
  // front: i = 0 to 99 go, and i = 100, at 1500 s before now, becomes the first.
  for (int i = 0; i < 1600; ++i) d.spoken.push_back(spokenAt(kDataNow - seconds(1600 - i)));
  d.prune(kDataNow);
  ASSERT_EQ(d.spoken.size(), 1500u);
  EXPECT_EQ(d.spoken.front().t, kDataNow - seconds(1500));
  EXPECT_EQ(d.spoken.back().t, kDataNow - seconds(1));
}

// A document grown by years of declines: read and written back in stored order.
TEST(HabitData, ManyDeclinesReadAndWriteBackInTheirOrder) {
  std::string text = R"({"answers":[],"spoken":[],"opens":[],"no":{)";
  // Keys run down from tip80000 to tip1, so a container sorted by key would put tip1 first and
  // fail the checks below.
  for (int i = 80'000; i > 0; --i) text += (i == 80'000 ? "\"tip" : ",\"tip") + std::to_string(i) + "\":" + std::to_string(i);
  text += R"(},"announced":[],"lastAnnounced":0})";
  const HabitData d = HabitData::fromJson(parseJson(text));
  ASSERT_EQ(d.no.size(), 80'000u);
  EXPECT_EQ(d.no.front(), (std::pair<QString, std::int64_t>{"tip80000", 80'000}));
  EXPECT_EQ(d.no.back(), (std::pair<QString, std::int64_t>{"tip1", 1}));
  EXPECT_EQ(dumpCompact(d.toJson()), text);
}

}  // namespace
