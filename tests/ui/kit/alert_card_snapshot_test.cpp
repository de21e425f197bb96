/*
 * Checks the wording, colours and flashing of an alert card as plain values, with no widget
 * involved. The first two tests call the snooze helpers directly. The others wrap a planned alert
 * as an active one and turn it into a snapshot through the fixture, which supplies the state, the
 * clock and the theme. A snapshot is a value taken at the moment of the call, so a test that moves
 * the clock or alters the alert takes a new one afterwards.
 */
#include "core/settings/settings.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "ui/kit/alert_card_snapshot.h"
#include "ui/theme/theme.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;

// 10, 1440, 10 loses its repeat, and a reminder then gains 2880 and 10080 minutes, shown as "2
// days" and "Next week". Events get no extra choices, and zero or negative presets are dropped.
TEST(SnoozeChoices, KeepThePresetsOrderWithoutRepeatsAndAddDaysForReminders) {
  const auto reminder = snoozeChoices({10, 1440, 10}, AlertKind::reminder);
  QStringList labels;
  for (auto m : reminder) labels << snoozeLabel(m);
  EXPECT_EQ(labels, (QStringList{"10 minutes", "Tomorrow", "2 days", "Next week"}));
  EXPECT_EQ(snoozeChoices({5, 10, 15, 30, 60}, AlertKind::event), (QList<std::int64_t>{5, 10, 15, 30, 60}));
  EXPECT_EQ(snoozeChoices({0, -5, 15}, AlertKind::briefing), (QList<std::int64_t>{15}));
}

// Division rounds down: 90 minutes is 1 hour and 2000 minutes is 1 day (2000 / 1440). Exactly 1440
// and 10080 have names of their own.
TEST(SnoozeLabel, WholeUnitsWithTheRemainderDropped) {
  const std::vector<std::pair<std::int64_t, const char*>> cases = {
      {1, "1 minutes"}, {59, "59 minutes"}, {60, "1 hour"}, {90, "1 hour"}, {150, "2 hours"},
      {1440, "Tomorrow"}, {2000, "1 days"}, {2880, "2 days"}, {10080, "Next week"}};
  for (const auto& [m, label] : cases) EXPECT_EQ(snoozeLabel(m), QString::fromUtf8(label)) << m;
}

// `f` has to be declared before `state`, whose initializer loads from it. The 24-hour setting
// fixes the form of the times in the expected headers.
class CardSnapshot : public testing::Test {
 protected:
  CardSnapshot() : state(test::loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
  }
  ActiveAlert alert(PlannedAlert a, AlertIntensity intensity = AlertIntensity::standard) {
    return ActiveAlert{.alert = std::move(a), .profile = {.intensity = intensity}};
  }
  AlertCardSnapshot card(const ActiveAlert& a, bool large = false) { return alertCardSnapshot(a, state, theme, large); }
  test::StateFixture f{dayAt(0, 14, 20)};
  AppState& state;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
};

// At 14:20 an alert due at 14:30 is 10 minutes early. One minute past due still reads "Due now",
// while at 14:33 the header counts the 3 minutes since. The steps run in this order because the
// clock is only moved forward.
TEST_F(CardSnapshot, DueLines) {
  const PlannedAlert early{.due = dayAt(0, 14, 30), .offsetMinutes = 10};
  EXPECT_EQ(card(alert(early)).header, QStringLiteral("In 10 min · 14:30"));
  f.time.advanceTo(dayAt(0, 14, 31));
  EXPECT_EQ(card(alert({.due = dayAt(0, 14, 30)})).header, QStringLiteral("Due now · 14:30"));
  f.time.advanceTo(dayAt(0, 14, 33));
  EXPECT_EQ(card(alert({.due = dayAt(0, 14, 30)})).header, QStringLiteral("Was due 3 min ago"));
}

// Three of the cases share the briefing kind, so there the reference alone decides the header:
// "phone42" and "mailacc:7" count as information, "briefing" does not. Information cards get three
// subtitle lines and offer title and subtitle, joined by a newline, as the text to search for
// codes.
TEST_F(CardSnapshot, HeadersOfAlertsWithoutDueTime) {
  const struct {
    AlertKind kind;
    const char* ref;
    const char* header;
    bool info;
  } cases[] = {{AlertKind::briefing, "phone42", "From your phone", true},
               {AlertKind::briefing, "mailacc:7", "New email", true},
               {AlertKind::briefing, "briefing", "Heads-up", false},
               {AlertKind::reminder, "r1", "Reminder", false}};
  for (const auto& c : cases) {
    const auto s = card(alert({.kind = c.kind, .refId = QString::fromLatin1(c.ref), .title = QStringLiteral("T"),
                               .subtitle = QStringLiteral("S")}));
    EXPECT_EQ(s.header, QString::fromUtf8(c.header)) << c.ref;
    EXPECT_EQ(s.info, c.info) << c.ref;
    EXPECT_EQ(s.subtitleLines, c.info ? 3 : 1) << c.ref;
    EXPECT_EQ(s.codesText, c.info ? QStringLiteral("T\nS") : QString()) << c.ref;
    EXPECT_EQ(s.doneLabel.isEmpty(), c.kind == AlertKind::briefing) << c.ref;
  }
}

// The same alert flashes until it is marked missed, which shows that the mark overrides the loud
// intensity. Even at full pulse its background then stays the plain surface colour.
TEST_F(CardSnapshot, MissedLoudAlertSaysSoAndNeverFlashes) {
  ActiveAlert a = alert({.due = dayAt(0, 9)}, AlertIntensity::loud);
  EXPECT_TRUE(card(a).flashes);
  a.missed = true;
  const auto s = card(a);
  EXPECT_EQ(s.header, QStringLiteral("Missed while away"));
  EXPECT_FALSE(s.flashes);
  EXPECT_EQ(alertFlash(s, 1).background, s.surface);
}

// The counter includes the first showing: 2 nags read "×3", and none leave it empty. The button's
// label depends on the reminder behind the id, "Taken" for a medication, and falls back to "Done"
// when the id matches none.
TEST_F(CardSnapshot, NagCounterAndMainButton) {
  auto med = test::hold(state, {.title = QStringLiteral("Pill"), .kind = ItemKind::medication});
  ActiveAlert a = alert({.refId = med->id});
  EXPECT_EQ(card(a).nagCount, QString());
  a.nags = 2;
  EXPECT_EQ(card(a).nagCount, QStringLiteral("×3"));
  EXPECT_EQ(card(a).doneLabel, QStringLiteral("Taken"));
  EXPECT_EQ(card(alert({.kind = AlertKind::event})).doneLabel, QStringLiteral("Got it"));
  EXPECT_EQ(card(alert({.refId = QStringLiteral("other")})).doneLabel, QStringLiteral("Done"));
}

// The second argument of alertFlash() is the pulse, from 0 at rest to 1 at its peak. At the peak a
// violent card mixes in 35% of its accent and a loud one 0.4 × 0.35 = 14%; at 0 the background is
// the bare surface, though the loud border keeps half its opacity.
TEST_F(CardSnapshot, AccentAndFlashColours) {
  const auto violent = card(alert({}, AlertIntensity::violent));
  const auto loud = card(alert({}, AlertIntensity::loud));
  const auto standard = card(alert({}));
  EXPECT_EQ(violent.accent, 0xFFFF5C6Cu);
  EXPECT_EQ(violent.doneText, 0xFFFFFFFFu);
  EXPECT_EQ(loud.accent, 0xFFFFB547u);
  EXPECT_EQ(loud.doneText, 0xFF000000u);
  EXPECT_EQ(standard.accent, theme.colors.primary);
  EXPECT_EQ(standard.doneText, 0xFF000000u);
  EXPECT_EQ(alertFlash(violent, 1).background, mix(violent.surface, violent.accent, 0.35));
  EXPECT_EQ(alertFlash(loud, 1).background, mix(loud.surface, loud.accent, 0.4 * 0.35));
  EXPECT_EQ(alertFlash(violent, 0).background, violent.surface);
  EXPECT_EQ(alertFlash(violent, 1).borderWidth, 2.5);
  EXPECT_EQ(alertFlash(loud, 0).border, withOpacity(loud.accent, 0.5));
  EXPECT_EQ(card(alert({}), true).titleLines, 6);
}

}  // namespace
}  // namespace mp
