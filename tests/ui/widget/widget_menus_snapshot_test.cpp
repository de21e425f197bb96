// What the desktop widget offers beyond its agenda, as pure tables: the alert
// card's right-click menu, the menu of a linked calendar's event, the undo
// bar's icon, the add panel's header and the note it stores, and the lines of
// a mini note.
#include "ui/widget/add_panel_snapshot.h"
#include "ui/widget/mini_note_snapshot.h"
#include "ui/widget/widget_menus_snapshot.h"

#include "support/app_state_internals.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// Keeps the entries' order, so comparing with a literal list checks both which entries are offered
// and where each one stands.
QStringList labels(const QList<MenuEntry>& entries) {
  QStringList out;
  for (const MenuEntry& e : entries) out << e.label;
  return out;
}

QStringList keys(const QList<MenuEntry>& entries) {
  QStringList out;
  for (const MenuEntry& e : entries) out << e.key;
  return out;
}

// Builds each menu from a loaded state and compares it with a literal table. No widget is made.
// The fixture owns the state through f, and state is only a reference obtained from it, so f has
// to be declared first.
class WidgetMenusTest : public testing::Test {
 protected:
  WidgetMenusTest() : state(test::loadUnseeded(f)) {}

  // Puts an alert straight into the active list, as if it had just gone off at the fixture's time,
  // without running any scheduling. The returned pointer is the very object in the list, so a menu
  // built for it also sees how many alerts are up. The newest stands first.
  ActiveAlertPtr raise(AlertKind kind, const QString& refId) {
    auto a = std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = QStringLiteral("k:") + refId, .fireAt = f.time.now(), .kind = kind, .refId = refId}});
    internals(state).active().prepend(a);
    return a;
  }

  test::StateFixture f{dayAt(0, 9)};
  AppState& state;
};

TEST_F(WidgetMenusTest, TheAlertMenuOffersWhatTheAlertAllows) {
  const ReminderPtr bins = hold(state, {.title = QStringLiteral("Bins"), .due = dayAt(0, 9)});
  // A deleted reminder is still held by the state, in the bin. That differs from the purged case
  // below, whose id matches nothing at all, yet both must lose the same two entries: editing and
  // moving.
  const ReminderPtr gone = hold(state, {.title = QStringLiteral("Gone"), .due = dayAt(0, 9), .deleted = true});
  struct Case {
    const char* what;
    AlertKind kind;
    QString refId;
    QStringList labels;
    bool reminder;
  };
  const QStringList all{"Change it here", "Snooze 10 minutes", "Snooze 1 hour", "Move to tomorrow", "Done", "Dismiss"};
  // The event and the briefing carry the id of a reminder that exists, so these rows show that the
  // alert's kind decides the menu, not whether the id happens to match a reminder. A briefing also
  // loses "Done", as there is nothing to complete.
  const Case cases[] = {
      {"a reminder that is there", AlertKind::reminder, bins->id, all, true},
      {"a reminder in the bin", AlertKind::reminder, gone->id, {"Snooze 10 minutes", "Snooze 1 hour", "Done", "Dismiss"},
       false},
      {"a reminder purged", AlertKind::reminder, QStringLiteral("nowhere"),
       {"Snooze 10 minutes", "Snooze 1 hour", "Done", "Dismiss"}, false},
      {"an event", AlertKind::event, bins->id, {"Snooze 10 minutes", "Snooze 1 hour", "Done", "Dismiss"}, false},
      {"a briefing", AlertKind::briefing, bins->id, {"Snooze 10 minutes", "Snooze 1 hour", "Dismiss"}, false},
  };
  for (const Case& c : cases) {
    // Each round starts with no alert up. With the alerts of earlier rounds left in, the list
    // would reach two in the second round and a "Dismiss all" entry would join the expected
    // labels.
    internals(state).active().clear();
    const ActiveAlertPtr a = raise(c.kind, c.refId);
    const AlertMenu menu = alertMenu(state, *a);
    EXPECT_EQ(labels(menu.entries), c.labels) << c.what;
    // The menu hands over the reminder only where it can be edited or moved, so a null pointer
    // goes together with the shorter entry lists.
    EXPECT_EQ(menu.reminder != nullptr, c.reminder) << c.what;
  }
  internals(state).active().clear();
  const AlertMenu menu = alertMenu(state, *raise(AlertKind::reminder, bins->id));
  // The keys are what a choice comes back as, so they are pinned apart from the labels: rewording
  // a label is harmless, while changing a key breaks the code that acts on it.
  EXPECT_EQ(keys(menu.entries), (QStringList{"edit", "z10", "z60", "tmr", "done", "dismiss"}));
  QStringList icons;
  for (const MenuEntry& e : menu.entries) icons << e.icon;
  EXPECT_EQ(icons, (QStringList{"edit", "snooze", "snooze", "next_plan", "check", "close"}));
}

TEST_F(WidgetMenusTest, DismissAllShowsFromTwoAlertsWithTheirNumber) {
  const ActiveAlertPtr first = raise(AlertKind::event, QStringLiteral("e1"));
  // With a single alert up, "Dismiss" already does the whole job, so the entry for all of them is
  // left out.
  EXPECT_FALSE(keys(alertMenu(state, *first).entries).contains(QStringLiteral("all")));
  raise(AlertKind::event, QStringLiteral("e2"));
  const ActiveAlertPtr third = raise(AlertKind::event, QStringLiteral("e3"));
  // The number comes from the active list and not from the alert whose menu is opened: e1, e2 and
  // e3 are up, so the label says 3.
  const QList<MenuEntry> entries = alertMenu(state, *third).entries;
  EXPECT_EQ(entries.last().key, QStringLiteral("all"));
  EXPECT_EQ(entries.last().label, QStringLiteral("Dismiss all 3"));
  EXPECT_EQ(entries.last().icon, QStringLiteral("clear_all"));
}

TEST(WidgetMenus, SnoozeChoicesWaitTenMinutesAnHourAndADay) {
  // Translates a menu key into a waiting time. Moving to tomorrow is a plain 24 hours here. A key
  // that is no snooze gives no value, which lets a caller tell snoozes from the other choices.
  EXPECT_EQ(alertMenuSnooze(QStringLiteral("z10")), Duration(minutes(10)));
  EXPECT_EQ(alertMenuSnooze(QStringLiteral("z60")), Duration(hours(1)));
  EXPECT_EQ(alertMenuSnooze(QStringLiteral("tmr")), Duration(hours(24)));
  EXPECT_EQ(alertMenuSnooze(QStringLiteral("done")), std::nullopt);
}

TEST_F(WidgetMenusTest, ALinkedEventsMenuSaysWhereToChangeIt) {
  auto work = std::make_shared<CalendarSource>(CalendarSource{.name = QStringLiteral("Work")});
  // The source has to be in the state before the menu is built, because the last entry looks up
  // its name by the event's sourceId.
  test::seed(state, Collection::sources, [&](StateData& d) { d.sources.append(work); }, test::quietly);
  const CalendarEvent standup{.sourceId = work->id, .title = QStringLiteral("Stand-up"), .start = dayAt(0, 10),
                              .end = dayAt(0, 10, 15)};
  // The event itself is never put into the state. The occurrence carries what the menu needs, and
  // the state adds the source's name and whether the occurrence is done.
  const EventOccurrence o = EventOccurrence::of(standup, standup.start);

  QList<MenuEntry> menu = linkedEventMenu(state, o);
  EXPECT_EQ(labels(menu), (QStringList{"Done for today", "Open calendar", "From Work: change it there"}));
  EXPECT_EQ(keys(menu).mid(0, 2), (QStringList{"done", "open"}));
  EXPECT_TRUE(menu[0].enabled);
  // The last entry only informs: a linked event is changed in its own calendar, so the line cannot
  // be chosen.
  EXPECT_FALSE(menu[2].enabled);

  // The first entry is a toggle, and its label follows the state at the time the menu is built.
  // The same occurrence therefore gives another label once it is marked done.
  state.toggleOccurrenceDone(o);
  EXPECT_EQ(linkedEventMenu(state, o)[0].label, QStringLiteral("Not done"));

  // A sourceId that matches no source still gives a usable line, with general wording in place of
  // the name.
  CalendarEvent orphan = standup;
  orphan.sourceId = QStringLiteral("unknown");
  EXPECT_EQ(linkedEventMenu(state, EventOccurrence::of(orphan, orphan.start))[2].label,
            QStringLiteral("From a linked calendar: change it there"));
}

TEST(WidgetUndoBarLook, TheIconFollowsTheMessage) {
  // The icon is worked out from the message text alone. A move can begin with a count, as in "3
  // moved to tomorrow", so looking only at how the text starts would not find every move.
  const std::pair<const char*, const char*> cases[] = {
      {"Deleted: A", "delete"},
      {"3 moved to tomorrow", "next_plan"},
      {"Moved to tomorrow: A", "next_plan"},
      {"Done: A", "check_circle"},
      {"Skipped: Gym · next Mon 07:00", "check_circle"},
  };
  for (const auto& [message, icon] : cases)
    EXPECT_EQ(undoBarIcon(QString::fromUtf8(message)), QString::fromLatin1(icon)) << message;
  // The message builders are pinned beside the icons because the icon depends on their wording:
  // "Done: A" built here is the same text as in the table above. Changing a prefix on one side
  // only would lose the icon.
  EXPECT_EQ(doneMessage(QStringLiteral("A")), QStringLiteral("Done: A"));
  EXPECT_EQ(deletedMessage(QStringLiteral("A")), QStringLiteral("Deleted: A"));
  // A note may have no title, and then the word "note" stands in for it, so the bar never reads
  // "Deleted: " with nothing after it.
  EXPECT_EQ(deletedNoteMessage(QString()), QStringLiteral("Deleted: note"));
  EXPECT_EQ(deletedNoteMessage(QStringLiteral("Door code")), QStringLiteral("Deleted: Door code"));
}

TEST(AddPanelLook, TheNotePanelForNotesTheToDoPanelForTheRest) {
  const AddPanelSnapshot note = addPanelSnapshot(AddKind::note);
  EXPECT_TRUE(note.note);
  EXPECT_EQ(note.title, QStringLiteral("New note"));
  EXPECT_EQ(note.moreRequest, QStringLiteral("new:note"));
  // Compared with the kind's own icon instead of a literal name, so the panel and other users of
  // the kind cannot drift apart.
  EXPECT_EQ(note.icon, AddKindX::icon(AddKind::note));
  const AddPanelSnapshot todo = addPanelSnapshot(AddKind::todo);
  EXPECT_FALSE(todo.note);
  EXPECT_EQ(todo.title, QStringLiteral("New to-do"));
  EXPECT_EQ(todo.moreRequest, QStringLiteral("new:todo"));
}

TEST(AddPanelLook, TheNoteStoredIsTrimmedAndNothingBlankIsStored) {
  struct Case {
    const char* title;
    const char* body;
    bool blank;
    const char* storedTitle;
    const char* storedBody;
  };
  // One filled field is enough for a note to be stored. Blanks are cut only at the ends: "
  // pack\nthe tent " becomes "pack\nthe tent", with its inner line break kept. The null pointers
  // in the blank rows are never read, since the loop moves on before comparing stored text.
  const Case cases[] = {
      {"", "", true, nullptr, nullptr},
      {"  ", "", true, nullptr, nullptr},
      {" \t", "\n \n", true, nullptr, nullptr},
      {"  Milk  ", "", false, "Milk", ""},
      {"", "  door code 4711 \n", false, "", "door code 4711"},
      {" Trip ", " pack\nthe tent ", false, "Trip", "pack\nthe tent"},
  };
  for (const Case& c : cases) {
    const QString title = QString::fromUtf8(c.title);
    const QString body = QString::fromUtf8(c.body);
    EXPECT_EQ(blankNote(title, body), c.blank) << c.title << "|" << c.body;
    const std::optional<Note> note = typedNote(title, body);
    // blankNote and typedNote have to agree on what is blank: whatever the first calls blank, the
    // second must refuse to turn into a note.
    ASSERT_EQ(note.has_value(), !c.blank) << c.title << "|" << c.body;
    if (!note) continue;
    EXPECT_EQ(note->title, QString::fromUtf8(c.storedTitle));
    EXPECT_EQ(note->body, QString::fromUtf8(c.storedBody));
  }
}

TEST(MiniNoteLook, TheFirstFourOpenLinesOnly) {
  Note note{.title = QStringLiteral("Packing"), .body = QStringLiteral("For the weekend")};
  // Items 2 and 4 are done, which leaves 1, 3, 5, 6, 7 and 8 open. The first four of those are 1,
  // 3, 5 and 6, so the done ones are dropped before the limit is applied.
  for (int i = 1; i <= 8; ++i)
    note.checklist.append(SubTask{.text = QStringLiteral("item %1").arg(i), .done = i == 2 || i == 4});
  const MiniNoteSnapshot s = miniNoteSnapshot(note);
  QStringList shown;
  for (const MiniNoteLine& l : s.open) shown << l.text;
  EXPECT_EQ(shown, (QStringList{"item 1", "item 3", "item 5", "item 6"}));
  // The second line shown is "item 3", at index 2 of the checklist. Each line carries its item's
  // id because its position among the shown lines is not its position in the note.
  EXPECT_EQ(s.open[1].id, note.checklist[2].id);
  EXPECT_EQ(s.title, QStringLiteral("Packing"));
  EXPECT_EQ(s.color, std::nullopt);
}

}  // namespace
}  // namespace mp
