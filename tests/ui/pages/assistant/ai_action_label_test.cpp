// What each proposed action says it will do, over a real state.
#include "ui/pages/assistant/ai_action_label.h"

#include "core/assistant/ai_action.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/qstring_printer.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Checks the icon name, title and subtitle that aiActionLabel makes from an action and the state
// it refers to. Each row of the table is an action as JSON with its expected label; the fixture
// parses the JSON and holds the few items that the rows name by id. Two further tests cover what a
// row cannot set up: alerts that are up, and repeated look-ups on one ItemTitles. A row's name
// becomes the test's name and is printed when it fails.
struct LabelCase {
  const char* name;
  const char* json;
  AiActionLabel expected;
};

// A new fixture is built for each row, so no row sees a state that another one changed.
class AiActionLabelTest : public testing::TestWithParam<LabelCase> {
 protected:
  AiActionLabelTest() : state(loadUnseeded(f)) {
    // Relative dates are worded from this clock: with day 0 as 16 December 2026, the 16th reads as
    // Today, the 17th as Tomorrow and the 18th as Friday. Moving it changes the expected texts.
    f.time.advanceTo(dayAt(0, 8));
    // Two things rest on this value: times such as 15:30 in the labels, and the row for a known
    // setting, which expects the old value to read as true.
    state.updateSettings([](Settings& s) { s.use24h = true; });
    hold(state, Reminder{.id = QStringLiteral("r1"), .title = QStringLiteral("Pay rent")});
    // Deleted on purpose: an action may name an item in the bin, and its label still has to give
    // the title.
    hold(state, Reminder{.id = QStringLiteral("gone"), .title = QStringLiteral("Old plan"), .deleted = true});
    // The mask names the two collections that the function below adds to; keep it in step if the
    // function comes to touch another.
    seed(state, Collection::notes | Collection::events, [](StateData& d) {
      // Left without a title, so that its label has to fall back to "Untitled note".
      d.notes.append(std::make_shared<Note>(Note{.id = QStringLiteral("n1")}));
      d.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = QStringLiteral("e1"), .title = QStringLiteral("Dentist")}));
      // A note that shares a reminder's id loses to the reminder.
      d.notes.append(std::make_shared<Note>(Note{.id = QStringLiteral("r1"), .title = QStringLiteral("Rent note")}));
    }, quietly);
  }

  // Goes through the real parser, so a row can tell a missing field from a null one: "due":null on
  // an update reads as "no date", while an update without "due" says nothing about the date.
  static AiAction action(const char* json) { return AiAction::fromJson(parseJson(std::string(json))); }

  // Declared before state, which is loaded from it.
  StateFixture f;
  AppState& state;
};

// Compares the whole label at once, so a wrong icon fails as surely as a wrong text. Subtitle
// parts are joined with a middle dot, and a long shopping list is cut after four items: seven
// items read as "a, b, c, d +3 more", four are shown in full.
TEST_P(AiActionLabelTest, SaysWhatTheActionDoes) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(aiActionLabel(state, action(c.json)), c.expected) << c.name;
}

// Today is Wednesday 16 December 2026, 08:00.
INSTANTIATE_TEST_SUITE_P(
    EveryType, AiActionLabelTest,
    testing::Values(
        LabelCase{"note", R"({"type":"note","title":"Ideas"})", {"sticky_note_2", "Ideas", "New note"}},
        LabelCase{"event all day with place",
                  R"({"type":"event","title":"Fair","due":"2026-12-17T00:00","allDay":true,"location":"Hall 3"})",
                  {"event", "Fair", "Tomorrow · Calendar event · Hall 3"}},
        LabelCase{"event without time", R"({"type":"event","title":"Party"})", {"event", "Party", "Calendar event"}},
        LabelCase{"reminder, one step, meta in order without about",
                  R"({"type":"reminder","title":"Ship it","due":"2026-12-16T15:30","kind":"project","steps":["Pack"],
                      "meta":{"about":"skip me","client":"Acme","empty":"","code":"X1"}})",
                  {"rocket_launch", "Ship it", "Today, 15:30 · Project · 1 steps · Acme · X1"}},
        LabelCase{"reminder of an unknown kind is a task", R"({"type":"reminder","title":"Walk","kind":"chore"})",
                  {"check_circle_outline", "Walk", "Task"}},
        LabelCase{"reminder without a type", R"({"title":"Call Sam","kind":"followup"})",
                  {"reply", "Call Sam", "Follow-up"}},
        LabelCase{"update with all eight parts",
                  R"({"type":"update","id":"r1","title":"Pay the rent","due":"2026-12-18T09:00","end":"2026-12-18T10:00",
                      "location":"","notes":"x","steps":["a","b"],"pinned":true})",
                  {"edit", "Change: Pay rent",
                   "rename to \"Pay the rent\" · move to Friday, 09:00 · at  · new notes · add 2 steps · pin it"}},
        LabelCase{"update clearing the date, ending, one step, unpinned",
                  R"({"type":"update","id":"e1","due":null,"end":"2026-12-16T18:00","steps":["Bring card"],"pinned":false})",
                  {"edit", "Change: Dentist", "no date · ends Today, 18:00 · add step \"Bring card\" · unpin it"}},
        LabelCase{"done, an item in the bin", R"({"type":"done","id":"gone"})",
                  {"check_circle_outline", "Mark done: Old plan", ""}},
        LabelCase{"undone, an untitled note", R"({"type":"undone","id":"n1"})",
                  {"radio_button_unchecked", "Mark not done: Untitled note", ""}},
        LabelCase{"step", R"({"type":"step","id":"r1","title":"Transfer"})",
                  {"check_box", "Tick step: Transfer", "Pay rent"}},
        LabelCase{"delete an event", R"({"type":"delete","id":"e1"})",
                  {"delete_outline", "Delete: Dentist", "Calendar event"}},
        LabelCase{"delete nothing", R"({"type":"delete","id":"nope"})",
                  {"delete_outline", "Delete: an item", "Goes to the bin"}},
        LabelCase{"delete without id", R"({"type":"delete"})",
                  {"delete_outline", "Delete: an item", "Goes to the bin"}},
        LabelCase{"setting known", R"({"type":"setting","key":"use24h","value":false})",
                  {"tune", "Setting: use24h", "true → false"}},
        LabelCase{"setting unknown", R"({"type":"setting","key":"noSuchKey","value":{"a":1}})",
                  {"tune", "Setting: noSuchKey", "null → {\"a\":1}"}},
        LabelCase{"dismiss with none up", R"({"type":"dismissAlerts"})", {"clear_all", "Dismiss all alerts", "0 up now"}},
        LabelCase{"shop, no items, title milk", R"({"type":"shop","title":"milk"})",
                  {"shopping_cart", "Shopping list: milk", "Add to your shopping list"}},
        LabelCase{"shop seven items", R"({"type":"shop","items":["a","b","c","d","e","f","g"]})",
                  {"shopping_cart", "Shopping list: a, b, c, d +3 more", "Add to your shopping list"}},
        LabelCase{"shop four items", R"({"type":"shopTick","items":["a","b","c","d"]})",
                  {"shopping_cart", "Tick off: a, b, c, d", ""}},
        LabelCase{"shop remove", R"({"type":"shopRemove","steps":["eggs"]})",
                  {"shopping_cart", "Take off the list: eggs", ""}},
        LabelCase{"unknown type", R"({"type":"launch","title":"Rocket"})", {"help_outline", "launch", "Rocket"}}),
    [](const testing::TestParamInfo<LabelCase>& info) {
      // GoogleTest accepts just letters, digits and underscores here, so "delete an event" becomes
      // "delete_an_event". Names must still differ after the change. The cast matters because
      // isalnum is undefined for a negative char.
      std::string name;
      for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// A TEST_F on a parameterised fixture works as long as its body does not call GetParam(), since
// there is no parameter to return.
TEST_F(AiActionLabelTest, CountsTheAlertsUpNow) {
  // The two ids differ, so these count as two alerts; the table has the row for none.
  state.fireInfo(QStringLiteral("a"), QStringLiteral("Water the plants"), QString());
  state.fireInfo(QStringLiteral("b"), QStringLiteral("Call Sam"), QString());
  EXPECT_EQ(aiActionLabel(state, action(R"({"type":"dismissAlerts"})")).subtitle, "2 up now");
}

// Many look-ups switch to an index; it must name items as the scans do.
TEST_F(AiActionLabelTest, TheIndexNamesItemsAsTheScansDo) {
  // One object has to serve the three rounds, because the change to an index depends on look-ups
  // already made. Each round makes seven calls, 21 in all, and the answers must be the same before
  // and after the change.
  ItemTitles titles(state);
  for (int round = 0; round < 3; ++round) {
    // A note with the same id is in the state too, so this also checks that the index lets the
    // reminder win.
    EXPECT_EQ(titles.title(QStringLiteral("r1")), "Pay rent");
    EXPECT_EQ(titles.title(QStringLiteral("n1")), "Untitled note");
    EXPECT_EQ(titles.title(QStringLiteral("gone")), "Old plan");
    EXPECT_EQ(titles.title(QStringLiteral("nope")), "an item");
    // No id at all is answered like an id that matches nothing.
    EXPECT_EQ(titles.title(std::nullopt), "an item");
    EXPECT_TRUE(titles.isEvent(QStringLiteral("e1")));
    EXPECT_FALSE(titles.isEvent(QStringLiteral("r1")));
  }
}

}  // namespace
}  // namespace mp::test
