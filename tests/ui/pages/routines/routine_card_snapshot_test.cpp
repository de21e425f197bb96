#include "ui/pages/routines/routine_card_snapshot.h"

#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

QList<SubTask> stepsOf(int n, int done = 0) {
  QList<SubTask> steps;
  for (int i = 0; i < n; ++i) steps.append({.text = QStringLiteral("Step %1").arg(i + 1), .done = i < done});
  return steps;
}

class RoutineCardSnapshotTest : public testing::Test {
 protected:
  RoutineCardSnapshotTest() : state(loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
  }
  RoutineCardSnapshot card(const Reminder& r, bool compact = false, double scale = 1.0) {
    return routineCardSnapshot(r, state.settings(), f.time.now(), compact, scale);
  }
  StateFixture f;  // Wednesday 16 December 2026, 09:00
  AppState& state;
};

TEST_F(RoutineCardSnapshotTest, StepsProgressAndTheCompactCut) {
  const Reminder six{.title = "Morning", .due = dayAt(0, 7), .subtasks = stepsOf(6, 2), .kind = ItemKind::routine};
  RoutineCardSnapshot full = card(six);
  EXPECT_EQ(full.steps.size(), 6);
  EXPECT_TRUE(full.more.isEmpty());
  EXPECT_EQ(full.count, "2 of 6");
  ASSERT_TRUE(full.progress);
  EXPECT_DOUBLE_EQ(*full.progress, 2.0 / 6.0);
  EXPECT_TRUE(full.steps[1].done);
  EXPECT_FALSE(full.steps[2].done);

  RoutineCardSnapshot compact = card(six, true, 1.5);
  ASSERT_EQ(compact.steps.size(), 4);
  EXPECT_EQ(compact.steps[3].text, "Step 4");
  EXPECT_EQ(compact.more, "+2 more");
  EXPECT_LT(card(six, true).titleSize, full.titleSize);
  EXPECT_DOUBLE_EQ(compact.titleSize, card(six, true).titleSize * 1.5);
  EXPECT_DOUBLE_EQ(card(six, false, 1.5).titleSize, full.titleSize) << "the full form keeps scale 1";

  const Reminder none{.due = dayAt(0, 7), .kind = ItemKind::routine};
  const RoutineCardSnapshot bare = card(none);
  EXPECT_EQ(bare.title, "Routine");
  EXPECT_EQ(bare.count, "No steps");
  EXPECT_FALSE(bare.progress);
  EXPECT_TRUE(bare.steps.isEmpty());
  EXPECT_EQ(bare.color, kRoutineColor);
  EXPECT_EQ(card(Reminder{.color = 0xFF6C8CFF, .kind = ItemKind::routine}).color, 0xFF6C8CFFu);
}

TEST_F(RoutineCardSnapshotTest, TheLabelSaysWhenTheRoutineIsDue) {
  const struct {
    const char* what;
    std::optional<Time> due;
    bool allDay;
    const char* when;
    bool behind;
  } cases[] = {
      {"due yesterday", dayAt(-1, 7), false, "From Tuesday", true},
      {"all-day yesterday", Time::fromLocal(QDate(2026, 12, 15)), true, "From Tuesday", true},
      {"a week behind", dayAt(-7, 7), false, "From Wednesday", true},
      {"earlier today", dayAt(0, 7), false, "07:00", false},
      {"all-day today", Time::fromLocal(QDate(2026, 12, 16)), true, "Today", false},
      {"undated", std::nullopt, false, "", false},
  };
  for (const auto& c : cases) {
    const RoutineCardSnapshot s = card({.title = "R", .due = c.due, .allDay = c.allDay, .kind = ItemKind::routine});
    EXPECT_EQ(s.when, c.when) << c.what;
    EXPECT_EQ(s.behind, c.behind) << c.what;
  }
  state.updateSettings([](Settings& s) { s.use24h = false; });
  EXPECT_EQ(card({.due = dayAt(0, 21, 30), .kind = ItemKind::routine}).when, "9:30 PM");
}

TEST_F(RoutineCardSnapshotTest, NextTextNamesTheDueMoment) {
  EXPECT_EQ(routineNextText({.due = dayAt(1, 7)}, state.settings()), " · next Tomorrow, 07:00");
  EXPECT_EQ(routineNextText({.due = Time::fromLocal(QDate(2026, 12, 17)), .allDay = true}, state.settings()),
            " · next Tomorrow");
  EXPECT_EQ(routineNextText({}, state.settings()), "");
}

TEST_F(RoutineCardSnapshotTest, TheSectionIsEmptyWithoutRoutinesAndSaysWhenAllAreDone) {
  EXPECT_FALSE(routinesSectionSnapshot(state).present);
  hold(state, {.title = "Evening", .due = dayAt(1, 21), .repeat = {.freq = RepeatFreq::daily}, .kind = ItemKind::routine});
  RoutinesSectionSnapshot s = routinesSectionSnapshot(state);
  EXPECT_TRUE(s.present);
  EXPECT_EQ(s.emptyLine, "All done for today.");
  EXPECT_TRUE(s.cards.isEmpty());

  hold(state, {.title = "Late", .due = dayAt(0, 20), .kind = ItemKind::routine});
  hold(state, {.title = "Behind", .due = dayAt(-1, 7), .kind = ItemKind::routine});
  s = routinesSectionSnapshot(state);
  EXPECT_TRUE(s.emptyLine.isEmpty());
  ASSERT_EQ(s.cards.size(), 2);
  EXPECT_EQ(s.cards[0].title, "Behind");
  EXPECT_EQ(s.cards[1].title, "Late");
  EXPECT_FALSE(s.cards[0].compact);
}

}  // namespace
}  // namespace mp::test
