/*
 * Drives a Habits object and checks the data it holds, its changed signal and the document that
 * reaches the store. A fake clock, moved by hand, makes ages and delays exact. Recording answers
 * and read-outs depends on the learning switch, while declines, announcements and forgetting work
 * without it. Loading is tried on separate Habits objects that read a document written beforehand.
 */
#include "core/habits/habits.h"

#include "support/fake_time.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeTime;
using mp::test::TempStore;

namespace {

class HabitsTest : public testing::Test {
 protected:
  HabitsTest() {
    QObject::connect(&habits, &Habits::changed, &habits, [this] { ++changes; });
    // Passing a function instead of a value lets a test flip learning after construction and have
    // the next call obey it.
    habits.setEnabled([this] { return learning; });
  }

  // A learner loaded from a store that holds `document` under "habits".
  std::unique_ptr<Habits> loaded(const Json& document) {
    // Writes are delayed, so the document is flushed before the new object loads it. That object
    // is not connected to changes or learning, which belong to the habits member.
    store.store->write(Habits::kStoreKey, document);
    store.flush();
    auto learner = std::make_unique<Habits>(store.store);
    test::await(learner->load());
    return learner;
  }

  // Members are built in this order and destroyed in reverse: habits needs the store to exist
  // first and is gone before it.
  FakeTime ft{Time::fromLocal(2026, 12, 16, 9, 0)};
  TempStore store;
  Habits habits{store.store};
  bool learning = true;
  int changes = 0;
};

TEST_F(HabitsTest, LearningOffRecordsNothingButTipsStillSave) {
  learning = false;
  habits.answered(ft.now() - seconds(30), "done", 0, "p", 0, "reminder");
  habits.spoke("alert");
  habits.cutOff("alert");
  EXPECT_TRUE(habits.data().isEmpty());
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(store.flushAndRead(Habits::kStoreKey).is_null());

  habits.sayNo("quiet");
  habits.markAnnounced("voice");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(habits.data().no, (std::vector<std::pair<QString, std::int64_t>>{{"quiet", ft.now().ms()}}));
  EXPECT_EQ(habits.data().announced, QStringList{"voice"});
  EXPECT_EQ(habits.data().lastAnnounced, ft.now().ms());
  habits.forget();
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(store.flushAndRead(Habits::kStoreKey), habits.data().toJson());
}

TEST_F(HabitsTest, AnswerRecordsHowAndHowFast) {
  // 42,900 ms is cut to 42 whole seconds. The entry keeps the time the alert was raised, not the
  // time of the answer.
  const Time raised = ft.now() - milliseconds(42'900);
  habits.answered(raised, "snooze", 15, "prof", 10, "event");
  ASSERT_EQ(habits.data().answers.size(), 1u);
  const AlertAnswer& a = habits.data().answers.front();
  EXPECT_EQ(a.t, raised);
  EXPECT_EQ(a.h, "snooze");
  EXPECT_EQ(a.w, "event");
  EXPECT_EQ(a.z, 10);
  EXPECT_EQ(a.s, 42);
  EXPECT_EQ(a.o, 15);
  EXPECT_EQ(a.p, "prof");
  EXPECT_EQ(changes, 1);

  habits.answered(ft.now() + minutes(3), "done", 0, "", 0, "reminder");  // the clock was set back
  // The raise time lies three minutes ahead, and the negative span is stored as 0 instead of -180.
  EXPECT_EQ(habits.data().answers.back().s, 0);
}

TEST_F(HabitsTest, SavesWithAFiveSecondDelay) {
  habits.spoke("phone");
  Time due;
  ASSERT_TRUE(ft.nextDue(&due));
  EXPECT_EQ(due, ft.now() + seconds(5));
  habits.spoke("email");  // a newer write replaces the pending one
  // Replacing the pending write loses nothing, since each write carries the whole record: both
  // read-outs are in it.
  const Json stored = store.flushAndRead(Habits::kStoreKey);
  EXPECT_EQ(stored.at("spoken").size(), 2u);
}

TEST_F(HabitsTest, StoppingWithinTenMinutesMarksTheReadOut) {
  habits.spoke("alert");
  const Time started = ft.now();
  ft.advance(minutes(9));
  habits.cutOff("alert");
  ASSERT_EQ(habits.data().spoken.size(), 1u);
  EXPECT_TRUE(habits.data().spoken[0].cut);
  EXPECT_EQ(habits.data().spoken[0].t, started);

  habits.cutOff("alert");  // already cut: stays one entry
  EXPECT_EQ(habits.data().spoken.size(), 1u);

  ft.advance(minutes(1));  // now 10 minutes after the start
  // The window excludes its end: at exactly 10 minutes the old entry no longer matches, so a new
  // one is added, already cut and stamped with the current time.
  habits.cutOff("alert");
  ASSERT_EQ(habits.data().spoken.size(), 2u);
  EXPECT_EQ(habits.data().spoken[1].t, ft.now());
  EXPECT_TRUE(habits.data().spoken[1].cut);
  // One signal for each of the four calls, including the repeated cutOff that added no entry.
  EXPECT_EQ(changes, 4);
}

TEST_F(HabitsTest, AskedReadOutsAreNeverMarkedCut) {
  habits.spoke("narration", true);
  habits.spoke("alert");
  // The only earlier narration was asked for and the alert has another source, so neither matches
  // and a third entry is added.
  habits.cutOff("narration");
  const auto& spoken = habits.data().spoken;
  ASSERT_EQ(spoken.size(), 3u);
  EXPECT_FALSE(spoken[0].cut);
  EXPECT_TRUE(spoken[0].asked);
  EXPECT_FALSE(spoken[1].cut);
  EXPECT_TRUE(spoken[2].cut);
  EXPECT_FALSE(spoken[2].asked);
  EXPECT_EQ(spoken[2].src, "narration");
}

TEST_F(HabitsTest, ForgetKeepsDeclinesAndAnnouncements) {
  habits.answered(ft.now(), "done", 0, "", 0, "reminder");
  habits.spoke("alert");
  habits.sayNo("quiet");
  habits.markAnnounced("voice");
  habits.forget();
  EXPECT_TRUE(habits.data().isEmpty());
  EXPECT_EQ(habits.data().no.size(), 1u);
  EXPECT_EQ(habits.data().announced, QStringList{"voice"});
  // Forgetting resets the time of the last announcement but keeps the announced ids.
  EXPECT_EQ(habits.data().lastAnnounced, 0);
}

TEST_F(HabitsTest, LoadPrunesAsOfNow) {
  const std::int64_t nowMs = ft.now().ms();
  const std::int64_t day = 86'400'000;
  Json doc = Json::object();
  doc["answers"] = {{{"t", nowMs - 61 * day}}, {{"t", nowMs - 59 * day}, {"h", "done"}}};
  doc["spoken"] = {{{"t", nowMs - 60 * day - 1}, {"src", "alert"}}};
  doc["opens"] = {nowMs - 70 * day, nowMs};
  doc["no"] = {{"old", nowMs - 121 * day}, {"kept", nowMs - 119 * day}};
  doc["announced"] = {"a"};
  doc["lastAnnounced"] = 7;
  const auto learner = loaded(doc);
  const HabitData& d = learner->data();
  ASSERT_EQ(d.answers.size(), 1u);
  EXPECT_EQ(d.answers[0].h, "done");
  EXPECT_TRUE(d.spoken.empty());
  EXPECT_EQ(d.opens, std::vector<Time>{ft.now()});
  ASSERT_EQ(d.no.size(), 1u);
  EXPECT_EQ(d.no[0].first, "kept");
  EXPECT_EQ(d.announced, QStringList{"a"});
  EXPECT_EQ(d.lastAnnounced, 7);
}

TEST_F(HabitsTest, AnAnswerPrunesButAReadOutDoesNot) {
  habits.spoke("alert");
  ft.advance(days(61));
  habits.spoke("alert");
  EXPECT_EQ(habits.data().spoken.size(), 2u);
  // An answer prunes every list, not just its own, so the 61-day-old read-out goes now.
  habits.answered(ft.now(), "done", 0, "", 0, "reminder");
  EXPECT_EQ(habits.data().spoken.size(), 1u);
}

TEST_F(HabitsTest, UnreadableDocumentsLoadAsEmpty) {
  habits.spoke("alert");
  // The first text holds a valid "announced" list, yet it is dropped too: a failed read keeps no
  // part of the document.
  for (const char* text : {R"({"lastAnnounced": "x", "announced": ["a"]})", R"("text")", "null", R"({"no": 5})"}) {
    const auto learner = loaded(Json::parse(text));
    EXPECT_TRUE(learner->data().isEmpty()) << text;
    EXPECT_TRUE(learner->data().announced.isEmpty()) << text;
  }
  const auto learner = loaded(Json{{"answers", {{{"t", ft.now().ms()}}}}});
  ASSERT_EQ(learner->data().answers.size(), 1u);
  EXPECT_EQ(learner->data().answers[0].w, "other");
  EXPECT_EQ(learner->data().answers[0].h, "dismiss");
}

}  // namespace
