/*
 * Checks how a persistent alert repeats until it is answered or reaches its limit. The tests save
 * a profile with a chosen interval and limit, fire alerts directly and move the clock, then
 * compare total rings with the alert's own nag count and next nag time. One timer serves all
 * active alerts and is armed for the earliest nag.
 */
#include "core/async/spawn.h"
#include "support/app_state_internals.h"
#include "support/alert_fixture.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;
using namespace Qt::StringLiterals;

namespace {

class NaggingTest : public AlertFixture {
 protected:
  // A persistent profile added to the state.
  void addProfile(int every, int maxNags) {
    // Must run before fire(), which names this profile by id; an unknown id would fall back to
    // another profile.
    seed(state, Collection::profiles, [&](StateData& data) {
      data.profiles.append(std::make_shared<AlertProfile>(AlertProfile{
          .id = u"nagger"_s, .name = u"Nagger"_s, .sound = u"bell"_s, .volume = 0.5, .persistent = true,
          .nagEveryMinutes = every, .maxNags = maxNags, .ringSeconds = 2}));
    }, quietly);
  }
  ActiveAlertPtr fire(const QString& key, bool missed = false) {
    spawn(internals(state).fire(PlannedAlert{.key = key, .fireAt = now(), .refId = key, .title = key, .due = now(),
                                   .profileId = u"nagger"_s},
                      missed),
          u"test"_s);
    return state.active().first();
  }
  // The number of rings up to `later`.
  std::size_t ringsAfter(Duration later) {
    // The step counts from the current time, while the result is the total since the start, first
    // ring included.
    advance(later);
    return rings().size();
  }
};

TEST_F(NaggingTest, MaxNagsGivesThatManyNagsAfterTheFirstRing) {
  addProfile(5, 3);
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s);
  EXPECT_EQ(a->nextNag, now() + minutes(5));
  EXPECT_EQ(ringsAfter(minutes(5)), 2u);
  EXPECT_EQ(a->nags, 1);
  EXPECT_EQ(presented.size(), 2u);
  // Rings come at 0, 5, 10 and 15 minutes: the first one plus three nags.
  EXPECT_EQ(ringsAfter(minutes(10)), 4u);
  EXPECT_EQ(a->nags, 3);
  EXPECT_FALSE(a->nextNag);
  EXPECT_EQ(ringsAfter(hours(2)), 4u);
  EXPECT_FALSE(internals(state).nagTimer().isActive());
  // A nag is neither spoken nor logged.
  EXPECT_EQ(historyLines().size(), 1);
}

TEST_F(NaggingTest, MaxNagsZeroNagsUntilAnswered) {
  addProfile(5, 0);
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s);
  // Zero means no limit: 120 / 5 = 24 nags, plus the first ring.
  EXPECT_EQ(ringsAfter(hours(2)), 25u);
  EXPECT_EQ(a->nags, 24);
  EXPECT_TRUE(a->nextNag);
  // Answering (as the answer paths do) ends it.
  internals(state).active().clear();
  // Clearing the list does not touch the timer, so it has to be armed again to notice that nobody
  // is left to nag.
  internals(state).armNag();
  EXPECT_EQ(ringsAfter(hours(1)), 25u);
}

TEST_F(NaggingTest, NagEveryZeroMinutesNagsEveryMinute) {
  addProfile(0, 2);
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s);
  // An interval of zero is raised to one minute.
  EXPECT_EQ(a->nextNag, now() + minutes(1));
  EXPECT_EQ(ringsAfter(minutes(1)), 2u);
  EXPECT_EQ(ringsAfter(minutes(1)), 3u);
  EXPECT_EQ(ringsAfter(minutes(10)), 3u);
}

TEST_F(NaggingTest, MissedAlertsNeverNag) {
  addProfile(5, 0);
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s, true);
  EXPECT_FALSE(a->nextNag);
  EXPECT_FALSE(internals(state).nagTimer().isActive());
}

TEST_F(NaggingTest, NagsInQuietHoursAreQuietUnlessUrgentMayBreakThrough) {
  addProfile(5, 0);
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s);
  withSettings([&](Settings& s) {
    s.quietHoursEnabled = true;
    // The window opens at the very minute of the first nag, so the firing itself still rings. The
    // nag is presented but adds no ring.
    s.quietStart = (now() + minutes(5)).minuteOfDay();
    s.quietEnd = (s.quietStart + 60) % 1440;
  });
  EXPECT_EQ(ringsAfter(minutes(5)), 1u);
  EXPECT_TRUE(a->quiet);
  EXPECT_EQ(presented.size(), 2u);
}

TEST_F(NaggingTest, NagAsksTheGameCheckAgainAndKeepsTheLastAnswerOnFailure) {
  addProfile(5, 0);
  withSettings([](Settings& s) { s.gameDetect = true; });
  gaming = [] { return false; };
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s);
  EXPECT_FALSE(a->inGame);
  gaming = [] { return true; };
  advance(minutes(5));
  EXPECT_TRUE(a->inGame);
  EXPECT_EQ(rings().back().tone, "chime");
  gaming = []() -> bool { throw std::runtime_error("gone"); };
  advance(minutes(5));
  EXPECT_TRUE(a->inGame);
}

TEST_F(NaggingTest, TheEarliestNagArmsTheTimerAndEachAlertKeepsItsOwnPace) {
  addProfile(5, 0);
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s);
  advance(minutes(2));
  const ActiveAlertPtr b = fire(u"r:b:1:0"_s);
  advance(minutes(3));
  // The second alert started at minute 2, so its first nag is due at minute 7, not 5.
  EXPECT_EQ(a->nags, 1);
  EXPECT_EQ(b->nags, 0);
  advance(minutes(2));
  EXPECT_EQ(b->nags, 1);
}

TEST_F(NaggingTest, AFailingPresentationEndsTheRoundUntilTheNextFiring) {
  addProfile(5, 0);
  const ActiveAlertPtr a = fire(u"r:a:1:0"_s);
  presentFails = true;
  advance(minutes(5));
  // The nag is counted before the presentation fails, and the failure keeps the timer from being
  // armed again.
  EXPECT_EQ(a->nags, 1);
  EXPECT_FALSE(internals(state).nagTimer().isActive());
}

}  // namespace
