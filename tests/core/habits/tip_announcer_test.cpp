/*
 * Checks when a tip becomes an alert and what is recorded about it. Each test feeds announceTip()
 * from a fake advisor with a fixed list, except the last, which uses the real one. The record of
 * announced ids and the time of the last announcement decide whether a tip may appear, so tests
 * move the fake clock between calls.
 */
#include "core/habits/tip_announcer.h"

#include "core/habits/habits.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_advisor.h"
#include "support/qstring_printer.h"
#include "support/quiet_state.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace mp;

namespace {

class TipAnnouncerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::loadQuiet(f);
    // Two tips share an id on purpose, to show that repeats are judged by id and not by title.
    advisor.tips = {test::FakeAdvisor::tip("brief:2", "Shorter phone read-outs"),
                    test::FakeAdvisor::tip("brief:2", "Shorter mail read-outs"),
                    test::FakeAdvisor::tip("snooze:10", "Snooze for 10 minutes")};
  }
  AppState& state() { return *f.state; }
  const HabitData& data() { return f.state->habits->data(); }
  void announce() {
    announceTip(state(), advisor.source());
    // Lets queued events run before a test looks at the active alerts.
    QCoreApplication::processEvents();
  }
  QStringList alertKeys() {
    QStringList keys;
    for (const auto& a : state().active()) keys << a->alert.key;
    return keys;
  }

  test::StateFixture f;
  test::FakeAdvisor advisor;
};

TEST_F(TipAnnouncerTest, AnnouncesTheFirstNewTipAsAnInfoAlert) {
  QStringList announcedWhenFired;
  // Copies the announced list at the first change that shows an active alert. Finding the id in it
  // proves that the tip is recorded before its alert appears, not after.
  QObject::connect(&state(), &AppState::changed, &state(), [&] {
    if (!state().active().isEmpty() && announcedWhenFired.isEmpty()) announcedWhenFired = data().announced;
  });
  announce();
  ASSERT_EQ(alertKeys(), QStringList{"i:tip-brief:2:0"});
  const PlannedAlert& alert = state().active().front()->alert;
  EXPECT_EQ(alert.title, "Suggestion: Shorter phone read-outs");
  EXPECT_EQ(alert.subtitle, "Shorter phone read-outs would help. Apply it in Settings → General.");
  EXPECT_EQ(announcedWhenFired, QStringList{"brief:2"});
  EXPECT_EQ(data().lastAnnounced, f.time.now().ms());
}

TEST_F(TipAnnouncerTest, AtMostOneEveryThreeDaysAndEachIdOnce) {
  announce();
  const std::int64_t first = data().lastAnnounced;
  // Three days are 259,200,000 ms. One millisecond short is refused, and the exact span is enough.
  f.time.advance(milliseconds(259'199'999));
  announce();
  EXPECT_EQ(data().announced, QStringList{"brief:2"});
  f.time.advance(milliseconds(1));
  announce();
  // The second tip shares the first one's id, so the third is next.
  EXPECT_EQ(data().announced, (QStringList{"brief:2", "snooze:10"}));
  EXPECT_EQ(data().lastAnnounced, first + 259'200'000);

  f.time.advance(days(4));
  const std::int64_t last = data().lastAnnounced;
  announce();
  EXPECT_EQ(data().lastAnnounced, last);  // nothing new: the spacing does not restart
  advisor.tips.push_back(test::FakeAdvisor::tip("quiet:22", "Quiet hours from 10 PM"));
  // No time passes before this call. It succeeds because the fruitless attempt above left
  // lastAnnounced alone, so four days still count.
  announce();
  EXPECT_EQ(data().announced.last(), "quiet:22");
  EXPECT_EQ(alertKeys().size(), 3);
}

TEST_F(TipAnnouncerTest, NothingWhileLearningIsOff) {
  state().updateSettings([](Settings& s) { s.learnHabits = false; });
  announce();
  EXPECT_TRUE(alertKeys().isEmpty());
  // The switch is checked first, so the advisor is not even asked.
  EXPECT_EQ(*advisor.asked, 0);
  EXPECT_EQ(data().lastAnnounced, 0);
}

TEST_F(TipAnnouncerTest, CurrentTipsIgnoresTheLearningSwitch) {
  state().updateSettings([](Settings& s) { s.learnHabits = false; });
  // All three come back, the shared id included: skipping repeats is left to announcing.
  EXPECT_EQ(currentTips(state(), advisor.source()).size(), 3u);
  EXPECT_EQ(_here(), "computer");
}

TEST_F(TipAnnouncerTest, TheRealAdvisorIsAskedByDefault) {
  // A fresh record gives no suggestion, and so no alert.
  EXPECT_TRUE(currentTips(state()).empty());
  announceTip(state());
  QCoreApplication::processEvents();
  EXPECT_TRUE(alertKeys().isEmpty());
  // The advice still states its basis when it holds no tips.
  EXPECT_FALSE(adviceOf(state()).basis.isEmpty());
}

}  // namespace
