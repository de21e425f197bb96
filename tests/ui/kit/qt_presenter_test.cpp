/*
 * Checks that menus, dialogs, snack bars, date pickers and sheets give the right answer for each
 * way they can end. A test starts a request through runGuarded(), which ties it to a widget and
 * stores the answer through a callback, then finds the opened widget by object name and operates
 * it. Answers arrive on a later pass of the event queue, so tests call nextTurn() before reading
 * them. The tests share a fixture that gives each one a fresh window, anchor and presenter.
 */
#include "ui/kit/qt_presenter.h"

#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/snackbar_host.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mp {
namespace {

// Handles the events queued so far, which is when a finished request gets to deliver its answer.
void nextTurn() { QCoreApplication::processEvents(); }

// The window owns the anchor, so both pointers end together. A test that deletes the window must
// set both again, because the destructor deletes whatever window points to.
class QtPresenterTest : public testing::Test {
 protected:
  QtPresenterTest() : presenter(buildTheme(Settings{}, Brightness::dark)) {
    window = new QWidget;
    window->resize(500, 400);
    anchor = new QPushButton(QStringLiteral("More"), window);
    window->show();
  }
  // The presenter is a member and is destroyed after this body, so it is still there while the
  // window and anything open in it go away.
  ~QtPresenterTest() override { delete window; }

  QMenu* openMenu() { return anchor->findChild<QMenu*>(QStringLiteral("menu")); }
  // Searches all levels below the window by type and object name, and gives null when nothing
  // matches.
  template <typename T>
  T* inWindow(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }

  QtPresenter presenter;
  QWidget* window;
  QPushButton* anchor;
  // Order matters: the menu test triggers the entry at index 1 and expects the key "delete".
  QList<MenuEntry> entries{{.key = QStringLiteral("edit"), .label = QStringLiteral("Edit")},
                           {.key = QStringLiteral("delete"), .label = QStringLiteral("Delete"), .icon = QStringLiteral("delete"),
                            .destructive = true}};
};

TEST_F(QtPresenterTest, MenuAnswersTheChosenKeyAfterItHides) {
  // Two levels, because "no answer yet" and "closed without a choice" differ: the outer one is set
  // when the callback runs, the inner one when a key was chosen.
  std::optional<std::optional<QString>> answer;
  runGuarded(window, presenter.menu(anchor, entries), [&](std::optional<QString> key) { answer = key; }, "menu");
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // What a click does, in Qt's order: the menu hides, then reports the action.
  menu->hide();
  // The menu is already hidden at this point. Had hiding counted as a dismissal right away, the
  // choice reported here would be lost.
  menu->actions().at(1)->trigger();
  EXPECT_FALSE(answer.has_value());
  nextTurn();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::optional<QString>(QStringLiteral("delete")));
}

// Escape must still produce an answer, one with the outer value set and the inner one empty.
TEST_F(QtPresenterTest, MenuClosedWithoutChoiceIsDismissed) {
  std::optional<std::optional<QString>> answer;
  runGuarded(window, presenter.menu(anchor, entries), [&](std::optional<QString> key) { answer = key; }, "menu");
  QTest::keyClick(openMenu(), Qt::Key_Escape);
  nextTurn();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

// The request is tied to the view, and the menu hangs below a button in that view, so one delete
// takes both. The callback must then never run, since it could touch the deleted view.
TEST_F(QtPresenterTest, ViewDeletedWithMenuOpenIsNeverResumed) {
  auto* view = new QWidget(window);
  auto* button = new QPushButton(view);
  bool resumed = false;
  runGuarded(view, presenter.menu(button, entries), [&](std::optional<QString>) { resumed = true; }, "menu");
  ASSERT_NE(button->findChild<QMenu*>(), nullptr);
  delete view;
  // Two passes give a late answer the time to show up before the test says there was none.
  nextTurn();
  nextTurn();
  EXPECT_FALSE(resumed);
}

TEST_F(QtPresenterTest, ConfirmAndPromptAnswerFromTheirButtons) {
  std::optional<bool> confirmed;
  runGuarded(window, presenter.confirm(anchor, {.title = QStringLiteral("Delete note?"), .destructive = true}),
             [&](bool yes) { confirmed = yes; }, "confirm");
  auto* dialog = inWindow<QDialog>("dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->findChild<QPushButton*>(QStringLiteral("dialog.confirm"))->click();
  nextTurn();
  EXPECT_EQ(confirmed, std::optional<bool>(true));

  std::optional<std::optional<QString>> text;
  runGuarded(window, presenter.prompt(anchor, {.title = QStringLiteral("Rename"), .text = QStringLiteral("Old")}),
             [&](std::optional<QString> t) { text = t; }, "prompt");
  // The closed dialog is deleted later but still answers to the same object name. Without this
  // step the lookup below could return the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  dialog = inWindow<QDialog>("dialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>(QStringLiteral("dialog.text"))->setText(QStringLiteral("New"));
  dialog->findChild<QPushButton*>(QStringLiteral("dialog.confirm"))->click();
  nextTurn();
  // The answer must be the edited text and not the "Old" the prompt opened with.
  EXPECT_EQ(text, std::optional<std::optional<QString>>(QStringLiteral("New")));

  std::optional<bool> rejected;
  runGuarded(window, presenter.confirm(anchor, {.title = QStringLiteral("Sure?")}), [&](bool yes) { rejected = yes; },
             "confirm");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Rejecting a confirmation answers false; unlike the prompt it has no separate empty answer.
  inWindow<QDialog>("dialog")->reject();
  nextTurn();
  EXPECT_EQ(rejected, std::optional<bool>(false));
}

TEST_F(QtPresenterTest, SnackbarTimesOutOrAnswersItsAction) {
  // Set up before the snack bar opens, so that its timeout runs on the fake clock.
  test::FakeTime time;
  std::optional<bool> undone;
  runGuarded(window, presenter.snackbar(anchor, {.text = QStringLiteral("Note deleted"), .action = QStringLiteral("Undo")}),
             [&](bool action) { undone = action; }, "snackbar");
  auto* host = inWindow<SnackbarHost>("snackbar");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->text(), "Note deleted");
  // Still open after 3 seconds and answered false after 4, so the test fixes the timeout between
  // the two.
  time.advance(seconds(3));
  nextTurn();
  EXPECT_FALSE(undone.has_value());
  time.advance(seconds(1));
  nextTurn();
  EXPECT_EQ(undone, std::optional<bool>(false));
  EXPECT_FALSE(host->isVisible());

  undone.reset();
  runGuarded(window, presenter.snackbar(anchor, {.text = QStringLiteral("Done"), .action = QStringLiteral("Undo")}),
             [&](bool action) { undone = action; }, "snackbar");
  // The host found earlier is used again: it only hid after the timeout, and the second message
  // appears in the same one.
  host->findChild<QPushButton*>(QStringLiteral("snackbar.action"))->click();
  nextTurn();
  EXPECT_EQ(undone, std::optional<bool>(true));
}

// How a waiting snack bar (an undo bar) ends: the test's step, then the answer it gives.
enum class SnackEnd { pressAfter30s, closeButton, newerSnack, viewDestroyed, windowDestroyed };

// A waiting snack bar has no timeout, so each case first lets 30 seconds pass, well beyond the 4
// that end a normal one, and then ends it in its own way. Only pressing the action answers true.
TEST_F(QtPresenterTest, WaitingSnackbarStaysUntilAnsweredReplacedOrItsViewGoes) {
  struct Case {
    SnackEnd end;
    bool answer;
  };
  for (const Case& c : {Case{SnackEnd::pressAfter30s, true}, Case{SnackEnd::closeButton, false},
                        Case{SnackEnd::newerSnack, false}, Case{SnackEnd::viewDestroyed, false},
                        Case{SnackEnd::windowDestroyed, false}}) {
    SCOPED_TRACE(static_cast<int>(c.end));
    test::FakeTime time;
    auto* owner = new QWidget;  // outlives the view and window so the answer can be read
    auto* view = new QWidget(window);
    std::optional<bool> undone;
    runGuarded(owner, presenter.snackbar(view, {.text = QStringLiteral("Reminder deleted"), .action = QStringLiteral("Undo"), .waits = true}),
               [&](bool action) { undone = action; }, "snackbar");
    auto* host = inWindow<SnackbarHost>("snackbar");
    ASSERT_NE(host, nullptr);
    time.advance(seconds(30));
    nextTurn();
    EXPECT_EQ(host->text(), "Reminder deleted");
    EXPECT_FALSE(undone.has_value());
    std::optional<bool> second;
    switch (c.end) {
      case SnackEnd::pressAfter30s: host->findChild<QPushButton*>(QStringLiteral("snackbar.action"))->click(); break;
      case SnackEnd::closeButton: host->findChild<QPushButton*>(QStringLiteral("snackbar.close"))->click(); break;
      // The newer message takes over the host, so the first request ends with false while the
      // second stays open and unanswered.
      case SnackEnd::newerSnack:
        runGuarded(owner, presenter.snackbar(anchor, {.text = QStringLiteral("Note deleted"), .action = QStringLiteral("Undo"), .waits = true}),
                   [&](bool action) { second = action; }, "snackbar");
        break;
      case SnackEnd::viewDestroyed: delete view; break;
      // The fixture's destructor still needs a valid window, so a new one with its own anchor
      // replaces the deleted one.
      case SnackEnd::windowDestroyed:
        delete window;
        window = new QWidget;
        anchor = new QPushButton(window);
        break;
    }
    nextTurn();
    nextTurn();
    EXPECT_EQ(undone, std::optional<bool>(c.answer));
    if (c.end == SnackEnd::newerSnack) {
      EXPECT_EQ(inWindow<SnackbarHost>("snackbar")->text(), "Note deleted");
      EXPECT_FALSE(second.has_value());
      // Ends the second request within this round, because its callback writes to a local variable
      // that is about to go away.
      inWindow<SnackbarHost>("snackbar")->dismiss();
      nextTurn();
    }
    delete owner;
  }
}

// Days outside December move to the nearest bound: 1 January 2027 becomes 31 December and 30
// November becomes 1 December. The first day itself is allowed.
TEST_F(QtPresenterTest, DatePickerKeepsWithinItsBounds) {
  const DateBounds bounds{.first = QDate(2026, 12, 1), .last = QDate(2026, 12, 31)};
  struct Case {
    QDate tried;  // selected by hand or typed
    std::optional<QDate> answer;
  };
  for (const Case& c : {Case{{2026, 12, 15}, QDate(2026, 12, 15)}, Case{{2026, 12, 1}, QDate(2026, 12, 1)},
                        Case{{2027, 1, 1}, QDate(2026, 12, 31)}, Case{{2026, 11, 30}, QDate(2026, 12, 1)}}) {
    SCOPED_TRACE(c.tried.toString(Qt::ISODate).toStdString());
    std::optional<std::optional<QDate>> answer;
    runGuarded(window, presenter.pickDate(anchor, QDate(2026, 12, 10), bounds),
               [&](std::optional<QDate> d) { answer = d; }, "date");
    // Removes the dialog of the previous round, which has the same object name as the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* dialog = inWindow<QDialog>("dialog");
    ASSERT_NE(dialog, nullptr);
    auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("dialog.calendar"));
    EXPECT_EQ(calendar->minimumDate(), *bounds.first);
    EXPECT_EQ(calendar->maximumDate(), *bounds.last);
    calendar->setSelectedDate(c.tried);
    dialog->findChild<QPushButton*>(QStringLiteral("dialog.confirm"))->click();
    nextTurn();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
  }
}

// Typing goes past setSelectedDate() and through the calendar's own editor, so the bounds need a
// check on this path too.
TEST_F(QtPresenterTest, DatePickerRefusesATypedDayOutsideItsBounds) {
  std::optional<std::optional<QDate>> answer;
  runGuarded(window, presenter.pickDate(anchor, QDate(2026, 12, 10), {.first = QDate(2026, 12, 1), .last = QDate(2026, 12, 31)}),
             [&](std::optional<QDate> d) { answer = d; }, "date");
  auto* dialog = inWindow<QDialog>("dialog");
  dialog->show();
  auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("dialog.calendar"));
  // Typing a day opens the calendar's own date edit; 2030 lies past the last day.
  QWidget* grid = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(grid, nullptr);
  QTest::keyClicks(grid, QStringLiteral("01/15/2030"));
  // Return goes to whichever child of the grid took the focus while typing, or to the grid itself
  // if none did.
  QTest::keyClick(grid->focusWidget() ? grid->focusWidget() : grid, Qt::Key_Return);
  nextTurn();
  // Return may already have accepted the dialog. Only if no answer came is the confirm button
  // pressed. The checks below ask for a day within the bounds, not for a particular one.
  if (!answer) dialog->findChild<QPushButton*>(QStringLiteral("dialog.confirm"))->click();
  nextTurn();
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->has_value());
  EXPECT_LE(**answer, QDate(2026, 12, 31));
  EXPECT_GE(**answer, QDate(2026, 12, 1));
}

TEST_F(QtPresenterTest, SheetAnswersItsContentsChoiceOrDismissal) {
  std::optional<std::optional<QString>> answer;
  // The content is built by a callback that receives the function to report a choice with. The
  // button's handler copies that function, because the parameter is gone by the time of the click.
  SheetRequest request{.title = QStringLiteral("More"), .content = [](std::function<void(const QString&)> choose) {
                         auto* b = new QPushButton(QStringLiteral("Shopping"));
                         b->setObjectName(QStringLiteral("shopping"));
                         QObject::connect(b, &QPushButton::clicked, b, [choose] { choose(QStringLiteral("shopping")); });
                         return b;
                       }};
  runGuarded(window, presenter.sheet(anchor, request), [&](std::optional<QString> k) { answer = k; }, "sheet");
  auto* sheet = inWindow<BottomSheet>("sheet");
  ASSERT_NE(sheet, nullptr);
  // QRect::bottom() is top + height - 1, so a panel flush with the end of the 400 high window
  // reports 399.
  EXPECT_EQ(sheet->panel()->geometry().bottom(), window->height() - 1);
  sheet->findChild<QPushButton*>(QStringLiteral("shopping"))->click();
  nextTurn();
  EXPECT_EQ(answer, std::optional<std::optional<QString>>(QStringLiteral("shopping")));

  answer.reset();
  // The same request opens a second sheet, so its callback must build a new button each time and
  // not hand out a stored one.
  runGuarded(window, presenter.sheet(anchor, request), [&](std::optional<QString> k) { answer = k; }, "sheet");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  sheet = inWindow<BottomSheet>("sheet");
  // The sheet widget reaches beyond its panel, and a click near its top left corner misses the
  // panel. That dismisses it, with the inner value left empty.
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
  nextTurn();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

}  // namespace
}  // namespace mp
