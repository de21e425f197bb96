// The desktop widget's add panel and mini notes on a real state: what closes
// the panel and what keeps it, what it stores, and checklist lines ticked on
// the card.
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/widget/add_panel.h"
#include "ui/widget/mini_note.h"
#include "ui/widget/widget_section_view.h"
#include "ui/widget/widget_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace mp {
namespace {

// The view is built and shown before the test body runs, with no panel open. The window is not
// made active here, so tests ask for the window's focusWidget() instead of hasFocus().
class WidgetAddPanelTest : public testing::Test {
 protected:
  WidgetAddPanelTest() {
    fx.context.services.desktop = &desktop;
    state().start();
    view = std::make_unique<WidgetView>(fx.context);
    view->resize(320, 460);
    view->show();
    settle();
  }
  AppState& state() { return fx.state(); }
  static void settle() { test::ViewFixture::nextTurn(); }
  // Goes through the toggle, so the result depends on what is open: the same kind again closes its
  // panel and gives null, another kind gives a new panel.
  AddPanel* open(AddKind kind) {
    view->toggleAdd(kind);
    settle();
    return view->addPanel();
  }
  // A press on the agenda, outside the panel.
  void pressOutside() {
    // A scroll area gets its mouse presses on the viewport, so the click is sent there.
    QTest::mouseClick(view->agenda()->viewport(), Qt::LeftButton);
    settle();
  }
  QList<NotePtr> notes() { return state().liveNotes(); }

  // The order matters at the end: the view is destroyed first, then the state, and the fake
  // desktop that the context points at last.
  test::FakeDesktopSteps desktop;
  test::ViewFixture fx;
  std::unique_ptr<WidgetView> view;
};

TEST_F(WidgetAddPanelTest, AnOutsidePressClosesThePanelOnlyWhileNothingIsTyped) {
  struct Case {
    const char* typed;
    bool closes;
  };
  // Spaces count as nothing typed, so the first two cases close the panel, while "Milk" must
  // survive the press.
  for (const Case c : {Case{"", true}, Case{"   ", true}, Case{"Milk", false}}) {
    AddPanel* panel = open(AddKind::note);
    ASSERT_NE(panel, nullptr);
    QTest::keyClicks(panel->titleField(), QString::fromLatin1(c.typed));
    pressOutside();
    EXPECT_EQ(view->addPanel() == nullptr, c.closes) << '"' << c.typed << '"';
    // After "Milk" the panel is still open, and the next open() with the same kind would toggle it
    // shut and return null.
    view->closeAdd();
    settle();
  }
  // The header's add button belongs to the panel's group: pressing it is not "outside".
  QPushButton add(view.get());
  // The press is matched by this property, so a button elsewhere in the view counts as part of the
  // panel once it carries the same group name.
  add.setProperty("tapGroup", QString::fromLatin1(AddPanel::kTapGroup));
  add.show();
  // Nothing is typed in this panel, so a press taken as outside would close it; that it stays open
  // is due to the group alone.
  open(AddKind::todo);
  QTest::mouseClick(&add, Qt::LeftButton);
  settle();
  EXPECT_NE(view->addPanel(), nullptr);
  QTest::mouseClick(view->addPanel()->quickAdd()->field(), Qt::LeftButton);
  settle();
  EXPECT_NE(view->addPanel(), nullptr) << "a press inside";
}

TEST_F(WidgetAddPanelTest, EscapeClosesEitherPanelWhateverWasTyped) {
  // Compared with the count at the end, so the check holds whatever the state contains at the
  // start.
  const qsizetype reminders = state().reminders().size();
  AddPanel* todo = open(AddKind::todo);
  // Typed text holds a note panel open against a press outside; Esc is meant to close a panel all
  // the same and store nothing.
  QTest::keyClicks(todo->quickAdd()->field(), QStringLiteral("Call Ann"));
  QTest::keyClick(todo->quickAdd()->field(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(view->addPanel(), nullptr);

  AddPanel* note = open(AddKind::note);
  QTest::keyClicks(note->bodyField(), QStringLiteral("door code"));
  QTest::keyClick(note->bodyField(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(view->addPanel(), nullptr);
  EXPECT_EQ(state().reminders().size(), reminders);
  EXPECT_TRUE(notes().isEmpty());

  // Opened again, it starts empty.
  EXPECT_TRUE(open(AddKind::todo)->quickAdd()->field()->text().isEmpty());
}

TEST_F(WidgetAddPanelTest, CtrlEnterStoresTheTrimmedNoteAndNothingBlank) {
  struct Case {
    const char* title;
    const char* body;
    // Empty when the case must store no note at all.
    std::optional<std::pair<const char*, const char*>> stored;
  };
  // Either field alone is enough for a note: "  Milk  " is stored as the title "Milk", " 4711 " as
  // the body "4711". With both blank nothing is stored, yet the panel closes.
  const Case cases[] = {
      {"  ", "", std::nullopt},
      {"  Milk  ", "", std::pair{"Milk", ""}},
      {"", " 4711 ", std::pair{"", "4711"}},
  };
  for (const Case& c : cases) {
    AddPanel* panel = open(AddKind::note);
    panel->titleField()->setText(QString::fromLatin1(c.title));
    panel->bodyField()->setPlainText(QString::fromLatin1(c.body));
    // Sent to the body in every case, also where just the title is filled in.
    QTest::keyClick(panel->bodyField(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(view->addPanel(), nullptr) << c.title;
    const QList<NotePtr> stored = notes();
    ASSERT_EQ(stored.size(), c.stored ? 1 : 0) << c.title;
    if (c.stored) {
      EXPECT_EQ(stored[0]->title, QString::fromLatin1(c.stored->first));
      EXPECT_EQ(stored[0]->body, QString::fromLatin1(c.stored->second));
      EXPECT_EQ(stored[0]->body.contains(QLatin1Char('\n')), false) << "Ctrl+Enter adds no line";
      // Removes the note again so that the next case counts from zero.
      state().purgeNote(stored[0]);
    }
  }
}

TEST_F(WidgetAddPanelTest, EnterInTheTitleMovesToTheBodyAndSavesNothing) {
  AddPanel* panel = open(AddKind::note);
  EXPECT_EQ(panel->window()->focusWidget(), panel->titleField());
  QTest::keyClicks(panel->titleField(), QStringLiteral("Trip"));
  QTest::keyClick(panel->titleField(), Qt::Key_Return);
  settle();
  // The same pointer shows that the panel neither closed nor was replaced when Enter moved the
  // focus.
  EXPECT_EQ(view->addPanel(), panel);
  EXPECT_EQ(panel->window()->focusWidget(), panel->bodyField());
  EXPECT_TRUE(notes().isEmpty());
}

TEST_F(WidgetAddPanelTest, TheToDoPanelClosesAfterAnAdd) {
  AddPanel* panel = open(AddKind::todo);
  EXPECT_EQ(panel->snapshot().title, QStringLiteral("New to-do"));
  QTest::keyClicks(panel->quickAdd()->field(), QStringLiteral("Water the plants"));
  QTest::keyClick(panel->quickAdd()->field(), Qt::Key_Return);
  settle();
  EXPECT_EQ(view->addPanel(), nullptr);
  EXPECT_EQ(state().reminders().last()->title, QStringLiteral("Water the plants"));
}

TEST_F(WidgetAddPanelTest, MoreOptionsClosesAndOpensTheFullFormWithoutTheText) {
  const qsizetype reminders = state().reminders().size();
  AddPanel* panel = open(AddKind::todo);
  QTest::keyClicks(panel->quickAdd()->field(), QStringLiteral("Call Ann"));
  panel->findChild<QPushButton*>(QStringLiteral("addPanelMore"))->click();
  settle();
  EXPECT_EQ(view->addPanel(), nullptr);
  // The call names just the form to open. "Call Ann" is neither passed along nor stored, as the
  // unchanged count below shows.
  EXPECT_EQ(desktop.calls.last(), QStringLiteral("enterApp new:todo"));
  EXPECT_EQ(state().reminders().size(), reminders);

  open(AddKind::note)->findChild<QPushButton*>(QStringLiteral("addPanelMore"))->click();
  settle();
  EXPECT_EQ(desktop.calls.last(), QStringLiteral("enterApp new:note"));
}

TEST_F(WidgetAddPanelTest, TheAddButtonTogglesAndAnotherKindGivesAFreshPanel) {
  AddPanel* todo = open(AddKind::todo);
  QTest::keyClicks(todo->quickAdd()->field(), QStringLiteral("Call"));
  AddPanel* note = open(AddKind::note);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->snapshot().note);
  EXPECT_EQ(open(AddKind::note), nullptr);
}

TEST_F(WidgetAddPanelTest, AMiniNoteShowsItsFirstFourOpenLinesAndTicksThemByTheirId) {
  auto note = std::make_shared<Note>(Note{.title = QStringLiteral("Packing"), .pinned = true});
  // Items 1 and 3 start as done, which leaves 2, 4, 5, 6, 7 and 8 open; the card shows the first
  // four of these.
  for (int i = 1; i <= 8; ++i)
    note->checklist.append(SubTask{.text = QStringLiteral("item %1").arg(i), .done = i == 1 || i == 3});
  test::seed(state(), Collection::notes, [&](StateData& d) { d.notes.append(note); }, test::quietly);
  state().upsertNote(note);
  settle();
  WidgetSectionView* section = view->sectionView(QStringLiteral("notes"));
  ASSERT_NE(section, nullptr);
  auto* card = qobject_cast<MiniNote*>(section->row(QStringLiteral("note:") + note->id));
  ASSERT_NE(card, nullptr);
  // Reads the card afresh on each call, so the same card must live through the updates below.
  auto texts = [&] {
    QStringList out;
    for (const MiniNoteLine& l : card->snapshot().open) out << l.text;
    return out;
  };
  EXPECT_EQ(texts(), (QStringList{"item 2", "item 4", "item 5", "item 6"}));

  // Index 1 is "item 2". Once it is ticked, 4, 5, 6 and 7 are the first four open lines.
  QTest::mouseClick(card->line(note->checklist[1].id), Qt::LeftButton);
  settle();
  EXPECT_TRUE(state().liveNotes().first()->checklist[1].done);
  EXPECT_EQ(texts(), (QStringList{"item 4", "item 5", "item 6", "item 7"})) << "the fifth open line moves up";

  // Sync reorders the list meanwhile: the tap still ticks the line it showed.
  const NotePtr now = state().liveNotes().first();
  // Index 3 is "item 4" now, but "item 5" after the reversal below. A tap that went by position
  // would tick the wrong one.
  QWidget* line = card->line(now->checklist[3].id);
  ASSERT_NE(line, nullptr);
  auto reordered = std::make_shared<Note>(*now);
  std::reverse(reordered->checklist.begin(), reordered->checklist.end());
  // Not followed by settle(), so the click goes to the line as it was shown before the new order.
  state().upsertNote(reordered);
  QTest::mouseClick(line, Qt::LeftButton);
  settle();
  const NotePtr stored = state().liveNotes().first();
  // Items 1 and 3 were done from the start, 2 and 4 were ticked by the two taps; "item 5" must
  // still be open.
  for (const ChecklistItem& item : stored->checklist)
    EXPECT_EQ(item.done, QStringList({"item 1", "item 2", "item 3", "item 4"}).contains(item.text))
        << item.text.toStdString();
  EXPECT_EQ(texts(), (QStringList{"item 8", "item 7", "item 6", "item 5"}));

  // A tap elsewhere opens the note.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 5, 5));
  // The press in the card's top right corner misses the checklist lines, so it opens the note in
  // the app instead of ticking something.
  EXPECT_EQ(desktop.calls.last(), QStringLiteral("enterApp note:") + note->id);
}

}  // namespace
}  // namespace mp
