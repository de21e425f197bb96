/*
 * Works the reminders page by drags, clicks and typing, and checks the app state behind it, the
 * page's snapshot and the calls recorded by the fake openers. Answers to menus, dialogs and
 * confirmations are queued on the fake presenter before the step that asks for them. The state
 * changes at once but the page catches up on the next turn, so tests run a turn between a change
 * and a look at the rows or counts. The gallery at the end saves pictures in both themes and
 * compares none of them.
 */
#include "ui/pages/reminders/reminders_view.h"

#include "core/records/reminder.h"
#include "core/records/reminder_list.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/pill.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/swipe_row.h"
#include "ui/pages/reminders/list_editor.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Each test holds its page in a local variable, so the page is gone before the state and the
// openers it points to.
class RemindersPageTest : public ::testing::Test {
 protected:
  // The turn at the end lets the page build its rows, so a test can look them up as soon as this
  // returns.
  std::unique_ptr<RemindersPage> open(int width = 1000, int height = 700) {
    auto page = std::make_unique<RemindersPage>(PageContext{.view = v.context, .openers = &openers});
    page->resize(width, height);
    page->show();
    test::ViewFixture::nextTurn();
    return page;
  }
  // The state keeps this very object rather than a copy, which is why tests can read done or
  // deleted straight from the pointer returned.
  ReminderPtr add(const QString& title, Reminder fields = {}) {
    fields.title = title;
    auto r = std::make_shared<Reminder>(fields);
    v.state().upsertReminder(r);
    return r;
  }
  // Gives null when no such row is made or when it is not a swipe row. Rows in the trash have keys
  // that start with "bin." instead.
  static SwipeRow* rowOf(RemindersPage& page, const ReminderPtr& r) {
    return qobject_cast<SwipeRow*>(page.rows()->row(QStringLiteral("row.") + r->id));
  }
  // A finger drag across the row's tile: press, move in steps, release.
  static void drag(SwipeRow* row, int dx) {
    // The events go to the tile, the part that moves, and not to the row around it.
    QWidget* tile = row->content();
    const QPointF from(tile->width() / 2.0, tile->height() / 2.0);
    // The finger's place on the screen; the tile moves under it.
    const QPointF screen = tile->mapToGlobal(QPointF(0, 0));
    // The tile's place on the screen is read once, before the drag. Mapping each point afresh
    // would add the tile's own movement to the finger's and distort the distance.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, screen + at, Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(tile, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Four equal moves: a drag of 200 passes 50, 100, 150 and 200.
    for (int step = 1; step <= 4; ++step) send(QEvent::MouseMove, from + QPointF(dx * step / 4.0, 0), Qt::LeftButton);
    // On release no button is held any more, hence NoButton.
    send(QEvent::MouseButtonRelease, from + QPointF(dx, 0), Qt::NoButton);
  }
  // Finds binned reminders as well; null means that the reminder was purged.
  ReminderPtr stored(const QString& id) {
    for (const ReminderPtr& r : v.state().reminders())
      if (r->id == id) return r;
    return nullptr;
  }

  test::ViewFixture v;
  test::FakeOpeners openers;
};

TEST_F(RemindersPageTest, SwipeRightCompletesAndReopensADoneRowWithoutATap) {
  const ReminderPtr walk = add(QStringLiteral("Walk the dog"));
  auto page = open();
  SwipeRow* row = rowOf(*page, walk);
  ASSERT_NE(row, nullptr);
  // 200 pixels are enough for a swipe; the 20 further down are not.
  drag(row, 200);
  EXPECT_TRUE(walk->done);
  EXPECT_TRUE(openers.calls.isEmpty()) << "a swipe is no tap";
  test::ViewFixture::nextTurn();
  // The page starts on the "all" filter, which leaves out finished reminders.
  EXPECT_EQ(page->snapshot().count, 0);

  page->setFilter(QStringLiteral("done"));
  // Looked up again, because the row from before belonged to another filter's list.
  row = rowOf(*page, walk);
  ASSERT_NE(row, nullptr);
  // The same swipe on a done row reopens it, so the direction toggles rather than only completes.
  drag(row, 200);
  EXPECT_FALSE(walk->done);
  // A short drag is neither a swipe nor a tap's action.
  test::ViewFixture::nextTurn();
  page->setFilter(QStringLiteral("all"));
  drag(rowOf(*page, walk), 20);
  EXPECT_FALSE(walk->done);
  EXPECT_FALSE(walk->deleted);
}

TEST_F(RemindersPageTest, SwipeLeftBinsWithAStickyUndoThatRestoresTheReminderAsItIsThen) {
  const ReminderPtr milk = add(QStringLiteral("Buy milk"));
  auto page = open();
  // Set before the swipe that opens the bar, so the bar waits until pressSnackbar.
  v.presenter.holdSnackbar();
  drag(rowOf(*page, milk), -200);
  EXPECT_TRUE(milk->deleted);
  EXPECT_TRUE(v.presenter.asked().contains("snackbar: Deleted"));
  EXPECT_TRUE(v.presenter.snackbarShowing());
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->snapshot().count, 0);
  // Still waiting a minute later: an undo bar does not time out.
  v.f.time.advance(minutes(1));
  EXPECT_TRUE(v.presenter.snackbarShowing());
  v.presenter.pressSnackbar();
  test::ViewFixture::nextTurn();
  // Read from the state by id, since the undo works on what is stored at that moment.
  EXPECT_FALSE(stored(milk->id)->deleted);
  EXPECT_EQ(page->snapshot().count, 1);
}

TEST_F(RemindersPageTest, UndoAfterThePurgeRestoresNothing) {
  const ReminderPtr milk = add(QStringLiteral("Buy milk"));
  auto page = open();
  v.presenter.holdSnackbar();
  drag(rowOf(*page, milk), -200);
  // The undo bar is still held open here, so its press comes after the record has gone.
  v.state().purgeDeletedReminders();
  v.presenter.pressSnackbar();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(stored(milk->id), nullptr);
  // Looks at the history as well: an undo that found nothing must not claim a restore.
  EXPECT_TRUE(test::entriesOf(v.state(), QStringLiteral("restored")).isEmpty());
}

TEST_F(RemindersPageTest, EmptyTrashAsksFirstCancelKeepsConfirmPurges) {
  add(QStringLiteral("Kept"));
  const ReminderPtr a = add(QStringLiteral("Old a"));
  const ReminderPtr b = add(QStringLiteral("Old b"));
  v.state().deleteReminder(a);
  v.state().deleteReminder(b);
  auto page = open();
  page->setFilter(QStringLiteral("trash"));
  // Matches "Old a" only, so one row of the bin is hidden when it is emptied.
  page->setSearch(QStringLiteral("a"));
  auto* button = page->findChild<QPushButton*>(QStringLiteral("remindersEmptyTrash"));
  // One row is still on show, and that is enough for the button.
  ASSERT_TRUE(button->isVisible());

  v.presenter.answer(false);
  // emptyTrash waits for the confirmation, so it is run to its end before the state is checked.
  test::await(page->emptyTrash());
  EXPECT_EQ(v.presenter.asked().last(), "confirm: Empty trash?");
  EXPECT_TRUE(stored(a->id) && stored(b->id));

  v.presenter.answer(true);
  test::await(page->emptyTrash());
  // Rows hidden by the search go too.
  EXPECT_EQ(stored(a->id), nullptr);
  EXPECT_EQ(stored(b->id), nullptr);
  // "Kept" was never deleted and survives.
  ASSERT_EQ(v.state().reminders().size(), 1);
  test::ViewFixture::nextTurn();
  EXPECT_FALSE(button->isVisible());
}

TEST_F(RemindersPageTest, TrashRowsRestore) {
  const ReminderPtr a = add(QStringLiteral("Old a"));
  v.state().deleteReminder(a);
  auto page = open();
  page->setFilter(QStringLiteral("trash"));
  // The key of a trash row is "bin." and the id, so rowOf would not find it.
  QWidget* row = page->rows()->row(QStringLiteral("bin.") + a->id);
  ASSERT_NE(row, nullptr);
  // The fake clock has not moved since the deletion.
  EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("trash.line"))->text(), "Deleted now");
  row->findChild<QPushButton*>(QStringLiteral("trash.restore"))->click();
  EXPECT_FALSE(stored(a->id)->deleted);
}

TEST_F(RemindersPageTest, QuickAddIntoAListFilterLandsInItAndLogsOnlyTheAdd) {
  auto page = open();
  page->setFilter(QStringLiteral("list:work"));
  auto* bar = page->findChild<QuickAddBar*>(QStringLiteral("remindersQuickAdd"));
  bar->field()->setText(QStringLiteral("Call Ann tomorrow 9am"));
  // The line is parsed, but the list comes from the current filter, list:work.
  bar->submit();
  const ReminderPtr added = v.state().reminders().last();
  EXPECT_EQ(added->listId, "work");
  // One "added" entry and no "edited" one: the reminder has its list before it is stored. Storing
  // it first and moving it afterwards would log twice.
  EXPECT_EQ(test::entriesOf(v.state(), QStringLiteral("added")).size(), 1);
  EXPECT_TRUE(test::entriesOf(v.state(), QStringLiteral("edited")).isEmpty());

  // "More options" opens the parsed one as new in that list, "New…" in its kind's own.
  bar->field()->setText(QStringLiteral("Pay rent"));
  bar->more();
  EXPECT_EQ(openers.calls.last(), "reminder new");
  EXPECT_EQ(openers.reminder->listId, "work");
  // Queued before the menu opens; "bill" is one of the keys the menu offers.
  v.presenter.answer(QStringLiteral("bill"));
  test::await(page->openNewMenu());
  EXPECT_EQ(v.presenter.asked().last(),
            "menu: task, project, routine, medication, warranty, followup, bill, renewal");
  // The filter is still list:work, yet the menu uses the list of the chosen kind.
  EXPECT_EQ(openers.reminder->listId, "bills");
  EXPECT_EQ(openers.reminder->kind, ItemKind::bill);
}

TEST_F(RemindersPageTest, FilterChangeKeepsSearchAndSortAndARefreshKeepsScrollAndTyping) {
  // The numbers are padded to three digits so that sorting by title is also sorting by number:
  // "Task 000" to "Task 299".
  for (int i = 0; i < 300; ++i) add(QStringLiteral("Task %1").arg(i, 3, 10, QLatin1Char('0')));
  auto page = open(1000, 600);
  page->setSort(QStringLiteral("title"));
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("remindersSearch"));
  search->setFocus();
  // Real key events, so the search goes the way it does for a user. "task" matches every title in
  // spite of the capital.
  QTest::keyClicks(search, QStringLiteral("task"));
  EXPECT_EQ(page->snapshot().count, 300);
  // Only the rows in view are made.
  EXPECT_LT(page->rows()->madeCount(), 40);
  page->rows()->verticalScrollBar()->setValue(4000);
  // Read back after setting, as the bar limits the value to its range; the check that follows
  // makes sure it scrolled at all.
  const int scrolled = page->rows()->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);

  const ReminderPtr first = v.state().reminders().first();
  // Takes one row out of the middle, which forces a refresh while the search field has the focus.
  v.state().completeReminder(v.state().reminders().at(150));
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->snapshot().count, 299);
  EXPECT_EQ(page->rows()->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(search->text(), "task");
  // 4 is the end of "task". A refresh that set the text again could move the cursor while someone
  // types.
  EXPECT_EQ(search->cursorPosition(), 4);
  EXPECT_TRUE(search->hasFocus());

  // Goes away and back, because search and sort must outlast the filter.
  page->setFilter(QStringLiteral("today"));
  page->setFilter(QStringLiteral("all"));
  EXPECT_EQ(page->viewSettings().search, "task");
  EXPECT_EQ(page->viewSettings().sort, "title");
  EXPECT_EQ(page->snapshot().rows.first()->title, "Task 000");
  (void)first;
}

TEST_F(RemindersPageTest, WidthsChooseSidebarChipsAndTheSearchToggle) {
  // Walks down over both limits: 821 to 820 swaps the sidebar for the chips, 600 to 599 swaps the
  // search field for its toggle.
  auto page = open(821);
  auto* sidebar = page->findChild<QWidget*>(QStringLiteral("remindersSidebar"));
  auto* chips = page->findChild<QWidget*>(QStringLiteral("remindersChips"));
  auto* toggle = page->findChild<QWidget*>(QStringLiteral("remindersSearchToggle"));
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("remindersSearch"));
  EXPECT_TRUE(sidebar->isVisible());
  EXPECT_FALSE(chips->isVisible());
  page->resize(820, 700);
  // No turn is needed after a resize; the layout follows at once.
  EXPECT_FALSE(sidebar->isVisible());
  EXPECT_TRUE(chips->isVisible());
  EXPECT_TRUE(search->isVisible());
  page->resize(600, 700);
  EXPECT_TRUE(search->isVisible());
  EXPECT_FALSE(toggle->isVisible());
  page->resize(599, 700);
  EXPECT_FALSE(search->isVisible());
  EXPECT_TRUE(toggle->isVisible());

  // Opening the narrow search focuses it; closing it empties it.
  page->toggleSearch();
  EXPECT_TRUE(search->isVisible());
  EXPECT_TRUE(search->hasFocus());
  QTest::keyClicks(search, QStringLiteral("milk"));
  EXPECT_EQ(page->viewSettings().search, "milk");
  page->toggleSearch();
  // Closing clears the stored search too, otherwise rows would stay filtered by a text nobody can
  // see.
  EXPECT_EQ(page->viewSettings().search, "");
  EXPECT_EQ(search->text(), "");
  EXPECT_FALSE(search->isVisible());
}

TEST_F(RemindersPageTest, ListEditorSavesNewListsAndDeleteMovesItsRemindersToTheInbox) {
  auto page = open();
  // Only spaces: nothing is made.
  const qsizetype lists = v.state().lists().size();
  // Runs on the dialog before the queued answer closes it, so it stands for what the user types.
  v.presenter.onDialog = [](QDialog* d) { d->findChild<QLineEdit*>(QStringLiteral("listEditor.name"))->setText("  "); };
  v.presenter.answer(int(kListSave));
  // Passing no list asks for a new one. The answer was Save, yet a name of spaces adds nothing.
  test::await(page->editList(nullptr));
  EXPECT_EQ(v.state().lists().size(), lists);

  v.presenter.onDialog = [](QDialog* d) {
    d->findChild<QLineEdit*>(QStringLiteral("listEditor.name"))->setText(QStringLiteral("Garden"));
  };
  // Each dialog needs an answer of its own, so it is queued again.
  v.presenter.answer(int(kListSave));
  test::await(page->editList(nullptr));
  ASSERT_EQ(v.state().lists().size(), lists + 1);
  const ReminderListPtr garden = v.state().lists().last();
  EXPECT_EQ(garden->name, "Garden");
  EXPECT_EQ(garden->color, 0xFF22C3E6u);

  // Put into the new list so that the deletion has a reminder to move.
  const ReminderPtr seeds = add(QStringLiteral("Sow seeds"), {.listId = garden->id});
  page->setFilter(QStringLiteral("list:") + garden->id);
  v.presenter.onDialog = [](QDialog* d) {
    EXPECT_NE(d->findChild<QPushButton*>(QStringLiteral("listEditor.delete")), nullptr);
  };
  // The dialog closes with the delete code instead of the save code.
  v.presenter.answer(int(kListDelete));
  test::await(page->editList(garden));
  // The page was showing the deleted list, so it falls back to "all" instead of a filter with no
  // list behind it.
  EXPECT_EQ(page->viewSettings().filter, "all");
  EXPECT_EQ(v.state().lists().size(), lists);
  // The reminder outlives its list: it moves to the inbox and is not binned.
  EXPECT_EQ(seeds->listId, "inbox");
}

TEST_F(RemindersPageTest, SidebarRowsChooseTheFilterAndAListRowsRightClickEditsIt) {
  auto page = open();
  QWidget* work = page->findChild<QWidget*>(QStringLiteral("filter.list:work"));
  ASSERT_NE(work, nullptr);
  QTest::mouseClick(work, Qt::LeftButton, {}, QPoint(40, 20));
  EXPECT_EQ(page->viewSettings().filter, "list:work");
  // The title shows the list's name; the filter key holds its id, "work".
  EXPECT_EQ(page->findChild<ElidedLabel*>(QStringLiteral("remindersTitle"))->text(), "Work / Jobs");

  // Closes the list editor, opened below, without a choice.
  v.presenter.dismiss();
  // Sent as an event of its own, with the position in the row and the same point on the screen.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(40, 20), work->mapToGlobal(QPoint(40, 20)));
  QApplication::sendEvent(work, &menu);
  test::ViewFixture::nextTurn();
  EXPECT_EQ(v.presenter.asked().last(), "dialog: listEditor");
  // Smart filters have no editor.
  QWidget* today = page->findChild<QWidget*>(QStringLiteral("filter.today"));
  QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(40, 20), today->mapToGlobal(QPoint(40, 20)));
  QApplication::sendEvent(today, &again);
  test::ViewFixture::nextTurn();
  // Still the one dialog from before, so the right click on "Today" asked nothing.
  EXPECT_EQ(v.presenter.asked().size(), 1);
}

TEST_F(RemindersPageTest, TappingARowOpensItsEditor) {
  const ReminderPtr walk = add(QStringLiteral("Walk the dog"));
  auto page = open();
  QWidget* tile = rowOf(*page, walk)->content();
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, tile->height() / 2));
  // Exactly one call, with the id of the tapped reminder; the swipe test checks the opposite, that
  // a drag makes none.
  EXPECT_EQ(openers.calls, QStringList{QStringLiteral("reminder ") + walk->id});
}

// The pictures a person looks at: wide with the sidebar, chips, narrow with the
// search open, the bin and the list editor, in both themes.
TEST(RemindersGallery, WidthsTrashAndListEditorInBothThemes) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // A new fixture for each theme, so that the reminders of one round are not counted in the
    // next.
    test::ViewFixture v;
    v.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, v.theme);
    const Time now = mp::now();
    // Returns the stored object, so the lines below can complete or delete it.
    auto add = [&](const char* title, Reminder r) {
      r.title = QString::fromUtf8(title);
      auto held = std::make_shared<Reminder>(r);
      v.state().upsertReminder(held);
      return held;
    };
    add("Call the dentist about the crown", {.due = now - hours(3), .priority = Priority::urgent});
    add("Renew the car insurance", {.due = now + hours(5), .listId = QStringLiteral("bills"), .kind = ItemKind::renewal});
    add("Plan the garden beds", {.listId = QStringLiteral("work"), .tags = {QStringLiteral("home")},
                                 .subtasks = {{.text = QStringLiteral("Measure")}, {.text = QStringLiteral("Buy soil")}},
                                 .kind = ItemKind::project});
    add("Water the plants", {.due = now + days(1), .repeat = {.freq = RepeatFreq::daily}});
    add("Reply to Ann", {.due = now + days(2), .priority = Priority::high, .kind = ItemKind::followup});
    auto done = add("Pay the electricity bill", {.kind = ItemKind::bill});
    // Done and binned reminders give the Completed and Trash entries something to count and the
    // trash picture its rows.
    v.state().completeReminder(done);
    auto gone = add("Old shopping list", {});
    v.state().deleteReminder(gone);
    auto gone2 = add("Cancelled trip", {});
    v.state().deleteReminder(gone2);

    struct Shot {
      int width, height;
      const char* name;
      const char* filter;
      bool search;
    };
    // One width for each layout: 1280 has the sidebar, 800 the chips, 420 the search toggle. The
    // trash is taken at 1000.
    for (const Shot s : {Shot{1280, 800, "sidebar", "all", false}, Shot{800, 700, "chips", "today", false},
                         Shot{420, 800, "narrow_search", "all", true}, Shot{1000, 600, "trash", "trash", false}}) {
      // Made without openers, as nothing in these pictures opens an editor.
      RemindersPage page(PageContext{.view = v.context});
      page.resize(s.width, s.height);
      page.show();
      test::ViewFixture::nextTurn();
      page.setFilter(QString::fromLatin1(s.filter));
      if (s.search) {
        // At 420 the search field is hidden until it is toggled, so it is opened before the text
        // is set.
        page.toggleSearch();
        page.setSearch(QStringLiteral("the"));
      }
      test::ViewFixture::nextTurn();
      test::saveToGallery(&page, QStringLiteral("reminders_%1_%2").arg(QString::fromLatin1(s.name), tag));
    }
    {
      // Mid-swipe both ways: the strip the row uncovers, in its colour, with its icon.
      RemindersPage page(PageContext{.view = v.context});
      page.resize(1000, 400);
      page.show();
      test::ViewFixture::nextTurn();
      // A copy of the list, whose first two entries are the rows dragged below.
      const QList<ReminderPtr> rows = page.snapshot().rows;
      for (int i = 0; i < 2; ++i) {
        auto* row = qobject_cast<SwipeRow*>(page.rows()->row(QStringLiteral("row.") + rows.at(i)->id));
        ASSERT_NE(row, nullptr);
        QWidget* tile = row->content();
        const QPointF at(300, 20);
        auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
          // Mapping on the spot is fine here: there is a single move, and the tile has not shifted
          // before it.
          QMouseEvent e(type, p, tile->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
          QApplication::sendEvent(tile, &e);
        };
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        // The first row goes 130 to the right and the second 130 to the left. No release follows,
        // so both stay half open for the picture.
        send(QEvent::MouseMove, at + QPointF(i == 0 ? 130 : -130, 0), Qt::LeftButton);
      }
      test::saveToGallery(&page, QStringLiteral("reminders_swiping_%1").arg(tag));
    }
    auto draft = std::make_shared<ListEditorDraft>();
    // An existing list, so the editor is shown as it looks when changing one.
    const ReminderList work{.id = "work", .name = "Work", .color = 0xFFB383FF};
    QDialog* dialog = makeListEditor(v.theme, &work, draft, nullptr);
    dialog->show();
    test::ViewFixture::nextTurn();
    test::saveToGallery(dialog, QStringLiteral("reminders_list_editor_%1").arg(tag));
    // Deleted by hand, while the fixture whose theme it was built from still stands.
    delete dialog;
  }
}

}  // namespace
