// test-zones: UTC America/New_York
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "ui/kit/event_tile_snapshot.h"
#include "ui/kit/reminder_tile_snapshot.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;

// The first done steps are finished and the rest open: steps(2, 5) gives two finished and three
// open. A done count above all marks every step finished, and all = 0 gives an empty list.
QList<SubTask> steps(int done, int all) {
  QList<SubTask> out;
  for (int i = 0; i < all; ++i) out << SubTask{.text = QStringLiteral("step"), .done = i < done};
  return out;
}

// The name serves only to tell the cases apart in a failure message.
struct KindCase {
  const char* name;
  Reminder reminder;
  QString detail;
};

// The table covers the fallbacks as well as the full texts. A plain task has no detail, and a
// project without steps drops its count. The dose is trimmed from " 1 pill " to "1 pill", while a
// blank "how" adds neither text nor separator. A follow-up without a channel reads "Call", and a
// bill's amount gains a dollar sign. The warranty fell due the day before the fixture's clock, so
// it reads as expired.
TEST(KindDetail, WritesEachKindsFact) {
  test::StateFixture f;  // its clock: 16 December 2026, 09:00
  const std::vector<KindCase> cases = {
      {"task", {.title = QStringLiteral("x")}, QString()},
      {"project", {.subtasks = steps(2, 5), .kind = ItemKind::project}, QStringLiteral("Project · 2 of 5 steps")},
      {"project without steps", {.kind = ItemKind::project}, QStringLiteral("Project")},
      {"routine",
       {.subtasks = steps(0, 1), .repeat = {.freq = RepeatFreq::daily}, .kind = ItemKind::routine},
       QStringLiteral("Routine · Daily · 1 steps")},
      {"medication",
       {.kind = ItemKind::medication, .meta = {{QStringLiteral("dose"), QStringLiteral(" 1 pill ")},
                                                {QStringLiteral("how"), QStringLiteral("  ")}}},
       QStringLiteral("Medication · 1 pill")},
      {"follow-up",
       {.kind = ItemKind::followup,
        .meta = {{QStringLiteral("channel"), QStringLiteral("email")},
                 {QStringLiteral("person"), QStringLiteral("Ann")},
                 {QStringLiteral("about"), QStringLiteral("the offer")}}},
       QStringLiteral("Email Ann · the offer")},
      {"follow-up bare", {.kind = ItemKind::followup}, QStringLiteral("Call")},
      {"bill",
       {.kind = ItemKind::bill,
        .meta = {{QStringLiteral("company"), QStringLiteral("Power Co")}, {QStringLiteral("amount"), QStringLiteral("42.50")}}},
       QStringLiteral("Power Co · $42.50")},
      {"warranty passed",
       {.due = dayAt(-1, 9), .kind = ItemKind::warranty, .meta = {{QStringLiteral("item"), QStringLiteral("Kettle")}}},
       QStringLiteral("Kettle · expired")},
  };
  for (const KindCase& c : cases) EXPECT_EQ(kindDetail(c.reminder), c.detail) << c.name;
}

// Takes snapshots from a real state whose virtual clock starts at 07:30. A snapshot depends on the
// time at which it is built, so tests move the clock first and then build a new one.
class TileSnapshot : public testing::Test {
 protected:
  // The state is loaded from f, so f must stay declared above the reference.
  TileSnapshot() : state(test::loadUnseeded(f)) {
    // Fixes the clock format that the expected texts use, such as "08:00".
    state.updateSettings([](Settings& s) { s.use24h = true; });
  }
  QString fact(const ReminderTileSnapshot& s, const char* key) {
    for (const MetaFact& m : s.facts)
      if (m.key == QLatin1String(key)) return m.text;
    return QStringLiteral("<none>");
  }
  // The pointer reaches into the snapshot's own list. It may be used on a temporary snapshot only
  // within the same expression; to keep it longer, store the snapshot first, as with late below. A
  // missing key gives null.
  const MetaFact* factOf(const ReminderTileSnapshot& s, const char* key) {
    for (const MetaFact& m : s.facts)
      if (m.key == QLatin1String(key)) return &m;
    return nullptr;
  }
  test::StateFixture f{dayAt(0, 7, 30)};
  AppState& state;
};

TEST_F(TileSnapshot, DueTodayReadsTheTimeCompactAndTheDayOnAPageAndTurnsRedOnceDue) {
  const Reminder r{.title = QStringLiteral("Pills"), .due = dayAt(0, 8)};
  EXPECT_EQ(fact(reminderTileSnapshot(r, state, true), "due"), QStringLiteral("08:00"));
  EXPECT_EQ(fact(reminderTileSnapshot(r, state, false), "due"), QStringLiteral("Today, 08:00"));
  EXPECT_FALSE(factOf(reminderTileSnapshot(r, state, false), "due")->color);
  // One minute past the due time is enough to turn the fact from uncoloured to the overdue colour
  // and icon.
  f.time.advanceTo(dayAt(0, 8, 1));
  const auto late = reminderTileSnapshot(r, state, false);
  EXPECT_EQ(factOf(late, "due")->color, std::optional<Argb>(0xFFFF5C6C));
  EXPECT_EQ(factOf(late, "due")->icon, QStringLiteral("error_outline"));
}

TEST_F(TileSnapshot, AllDayTodayCompactReadsAllDayAndIsNeverOverdue) {
  // At 23:00 the stored due time, midnight, lies 23 hours back. A timed reminder would be overdue
  // here; the all-day flag prevents it.
  f.time.advanceTo(dayAt(0, 23));
  const Reminder r{.title = QStringLiteral("Tax"), .due = dayAt(0, 0), .allDay = true};
  const auto s = reminderTileSnapshot(r, state, true);
  EXPECT_EQ(fact(s, "due"), QStringLiteral("All day"));
  EXPECT_FALSE(factOf(s, "due")->color);
}

TEST_F(TileSnapshot, ProjectStepsKindColourAndPriorityFlag) {
  const Reminder r{.title = QStringLiteral("Move"), .listId = QStringLiteral("projects"), .priority = Priority::high,
                   .subtasks = steps(2, 5), .kind = ItemKind::project};
  const auto s = reminderTileSnapshot(r, state, false);
  EXPECT_EQ(fact(s, "kind"), QStringLiteral("Project · 2 of 5 steps"));
  EXPECT_EQ(fact(s, "steps"), QStringLiteral("2/5"));
  // The kind fact takes its colour from the reminder's list, whereas the circle and the flag share
  // the colour of high priority.
  EXPECT_EQ(factOf(s, "kind")->color, std::optional<Argb>(state.listById(QStringLiteral("projects"))->color));
  EXPECT_EQ(s.circleColor, 0xFFFF8A4Cu);
  EXPECT_EQ(s.flagColor, std::optional<Argb>(0xFFFF8A4C));
}

TEST_F(TileSnapshot, LoudProfileShowsTheBellWithItsNameExceptCompact) {
  const Reminder r{.title = QStringLiteral("Train"), .profileId = QStringLiteral("p_loud")};
  EXPECT_EQ(fact(reminderTileSnapshot(r, state, false), "loud"), QStringLiteral("Loud & persistent"));
  EXPECT_EQ(fact(reminderTileSnapshot(r, state, true), "loud"), QString());
  EXPECT_EQ(factOf(reminderTileSnapshot(r, state, true), "loud")->color, std::optional<Argb>(0xFFFFB547));
  const Reminder plain{.title = QStringLiteral("Walk")};
  EXPECT_TRUE(reminderTileSnapshot(plain, state, false).facts.isEmpty());
}

TEST_F(TileSnapshot, FactsComeInTheirOrder) {
  // This reminder has something to say for each of the six facts. The snooze ends at 08:00, still
  // ahead of the 07:30 clock, and comparing the whole list catches a wrong order as well as a
  // missing or extra key.
  const Reminder r{.title = QStringLiteral("Gym"), .due = dayAt(1, 18), .subtasks = steps(1, 2),
                   .repeat = {.freq = RepeatFreq::daily}, .profileId = QStringLiteral("p_violent"),
                   .snoozedUntil = dayAt(0, 8), .kind = ItemKind::routine};
  QStringList keys;
  for (const MetaFact& m : reminderTileSnapshot(r, state, false).facts) keys << m.key;
  EXPECT_EQ(keys, (QStringList{"due", "snooze", "repeat", "kind", "steps", "loud"}));
}

TEST_F(TileSnapshot, EventRunsNowAndIsOverAfterItsEnd) {
  CalendarEvent e{.sourceId = QStringLiteral("gone"), .title = QStringLiteral("Standup"), .start = dayAt(0, 14), .end = dayAt(0, 15)};
  const EventOccurrence o = EventOccurrence::of(e, e.start);
  f.time.advanceTo(dayAt(0, 14, 30));
  auto s = eventTileSnapshot(o, state);
  EXPECT_TRUE(s.now);
  EXPECT_FALSE(s.over);
  EXPECT_EQ(s.when, QStringLiteral("14:00 – 15:00"));
  f.time.advanceTo(dayAt(0, 15, 30));
  // The earlier snapshot would still say that the event runs, so it is built again after the clock
  // moves.
  s = eventTileSnapshot(o, state);
  EXPECT_FALSE(s.now);
  EXPECT_TRUE(s.over);
  EXPECT_EQ(s.color, 0xFF4DABF7u);  // its calendar is gone
}

}  // namespace
}  // namespace mp
