// test-zones: UTC Europe/Berlin America/New_York
#include "ui/add_menu/add_menu.h"
#include "ui/add_menu/start_add.h"

#include "core/records/calendar_event.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/quiet_state.h"
#include "ui/kit/presenter.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Calls startAdd() against a state whose clock each test sets, with openers that record what would
// have been opened and with which draft.
class StartAdd : public ::testing::Test {
 protected:
  // The fixture is built here and not as a plain member because each test needs its own start
  // time. The returned state belongs to `f`, so a second load() would leave the earlier reference
  // dangling.
  AppState& load(Time start) {
    f = std::make_unique<test::StateFixture>(start);
    return test::loadQuiet(*f);
  }
  std::unique_ptr<test::StateFixture> f;
  test::FakeOpeners openers;
};

// From 23:30 on the 16th the event is expected at 00:00 to 01:00 on the 17th, so the date has to
// roll over together with the hour.
TEST_F(StartAdd, EventAtHalfPastElevenStartsAtMidnight) {
  AppState& state = load(Time::fromLocal(2026, 12, 16, 23, 30));
  startAdd(nullptr, state, openers, AddKind::event, {});
  EXPECT_EQ(openers.calls, QStringList{"event new"});
  EXPECT_EQ(openers.event->start, Time::fromLocal(2026, 12, 17, 0, 0));
  EXPECT_EQ(openers.event->end, Time::fromLocal(2026, 12, 17, 1, 0));
  EXPECT_EQ(openers.event->sourceId, "local");
  EXPECT_TRUE(openers.event->title.isEmpty());
  EXPECT_TRUE(state.events().isEmpty());  // nothing saved before the dialog saves
}

// Tomorrow from 31 January is 1 February; the due time is 09:00 whatever the time of adding, here
// 15:10.
TEST_F(StartAdd, FollowUpOnTheLastDayOfAMonthIsDueOnTheFirst) {
  AppState& state = load(Time::fromLocal(2027, 1, 31, 15, 10));
  startAdd(nullptr, state, openers, AddKind::followup, {});
  ASSERT_EQ(openers.calls, QStringList{"reminder new"});
  EXPECT_EQ(openers.reminder->due, Time::fromLocal(2027, 2, 1, 9, 0));
  EXPECT_EQ(openers.reminder->kind, ItemKind::followup);
  EXPECT_EQ(openers.reminder->listId, "followups");
}

// Kinds with a due date get nine o'clock of the same day, although at 15:10 that has already
// passed; to-dos and projects get none. Bills and renewals share one list and differ only in their
// item kind.
TEST_F(StartAdd, RemindersByKind) {
  struct Case {
    AddKind kind;
    ItemKind item;
    QString list;
    std::optional<Time> due;
  };
  AppState& state = load(Time::fromLocal(2026, 12, 16, 15, 10));
  const Time nine = Time::fromLocal(2026, 12, 16, 9, 0);
  for (const Case& c : {Case{AddKind::todo, ItemKind::task, "inbox", std::nullopt},
                        Case{AddKind::project, ItemKind::project, "projects", std::nullopt},
                        Case{AddKind::warranty, ItemKind::warranty, "warranties", nine},
                        Case{AddKind::bill, ItemKind::bill, "bills", nine},
                        Case{AddKind::renewal, ItemKind::renewal, "bills", nine}}) {
    // The openers are shared by all the rounds, so without this the list would still hold the
    // calls of earlier kinds.
    openers.calls.clear();
    startAdd(nullptr, state, openers, c.kind, {});
    // An ASSERT, so that the test ends here instead of reading a reminder that was never handed
    // over.
    ASSERT_EQ(openers.calls, QStringList{"reminder new"}) << AddKindX::name(c.kind).toStdString();
    EXPECT_EQ(openers.reminder->kind, c.item);
    EXPECT_EQ(openers.reminder->listId, c.list);
    EXPECT_EQ(openers.reminder->due, c.due) << AddKindX::name(c.kind).toStdString();
    EXPECT_TRUE(openers.reminder->title.isEmpty());
  }
  // Looks for the very object handed to the dialog, not for an equal one: the draft must not have
  // entered the state, whatever other reminders it holds.
  EXPECT_TRUE(state.reminders().isEmpty() || std::none_of(state.reminders().begin(), state.reminders().end(),
                                                        [&](const ReminderPtr& r) { return r == openers.reminder; }));
}

// Three adds leave two calls: shopping opens nothing through the openers, and it has to cope with
// the empty callback given here. The parentheses around the list keep the macro from splitting it
// at its comma.
TEST_F(StartAdd, OtherKinds) {
  AppState& state = load(Time::fromLocal(2026, 12, 16, 15, 10));
  startAdd(nullptr, state, openers, AddKind::medication, {});
  startAdd(nullptr, state, openers, AddKind::routine, {});
  startAdd(nullptr, state, openers, AddKind::shopping, {});
  EXPECT_EQ(openers.calls, (QStringList{"medication new", "routineTemplates"}));
}

// Unlike the other kinds, a note goes into the state without a dialog, and the callback receives
// its id so that the caller can open it.
TEST_F(StartAdd, NoteIsSavedAtOnceWithoutHistory) {
  AppState& state = load(Time::fromLocal(2026, 12, 16, 15, 10));
  // Compared with the count before the add, so entries left by loading do not matter.
  const qsizetype history = state.history().size();
  QString handed;
  startAdd(nullptr, state, openers, AddKind::note, [&](const QString& id) { handed = id; });
  ASSERT_EQ(state.notes().size(), 1);
  EXPECT_EQ(state.notes().first()->id, handed);
  EXPECT_EQ(state.notes().first()->folder, "All notes");
  EXPECT_EQ(state.history().size(), history);
  EXPECT_TRUE(openers.calls.isEmpty());
}

// `dividers` collects the key of each entry that has a line above it, so the two lines stand
// before "event" and "warranty". The last checks show that names are matched by case: "note" is a
// kind, "Note" is not.
TEST(AddMenu, EntriesInMenuOrderWithTwoDividers) {
  QStringList keys, labels, dividers;
  for (const MenuEntry& e : addMenuEntries()) {
    keys << e.key;
    labels << e.label;
    if (e.separatorBefore) dividers << e.key;
  }
  EXPECT_EQ(keys, (QStringList{"todo", "shopping", "project", "routine", "medication", "note", "event", "warranty",
                               "followup", "bill", "renewal"}));
  EXPECT_EQ(labels.first(), "To-do / reminder");
  EXPECT_EQ(labels.at(3), "Routine (morning, gym…)");
  EXPECT_EQ(dividers, (QStringList{"event", "warranty"}));
  EXPECT_EQ(AddKindX::fromName("Note"), std::nullopt);
  EXPECT_EQ(AddKindX::fromName("note"), AddKind::note);
}

}  // namespace
