#include "ui/kit/qt_presenter.h"

#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/snackbar_host.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mp {
namespace {

void nextTurn() { QCoreApplication::processEvents(); }

class QtPresenterTest : public testing::Test {
 protected:
  QtPresenterTest() : presenter(buildTheme(Settings{}, Brightness::dark)) {
    window = new QWidget;
    window->resize(500, 400);
    anchor = new QPushButton(QStringLiteral("More"), window);
    window->show();
  }
  ~QtPresenterTest() override { delete window; }

  QMenu* openMenu() { return anchor->findChild<QMenu*>(QStringLiteral("menu")); }
  template <typename T>
  T* inWindow(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }

  QtPresenter presenter;
  QWidget* window;
  QPushButton* anchor;
  QList<MenuEntry> entries{{.key = QStringLiteral("edit"), .label = QStringLiteral("Edit")},
                           {.key = QStringLiteral("delete"), .label = QStringLiteral("Delete"), .icon = QStringLiteral("delete"),
                            .destructive = true}};
};

TEST_F(QtPresenterTest, MenuAnswersTheChosenKeyAfterItHides) {
  std::optional<std::optional<QString>> answer;
  runGuarded(window, presenter.menu(anchor, entries), [&](std::optional<QString> key) { answer = key; }, "menu");
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // What a click does, in Qt's order: the menu hides, then reports the action.
  menu->hide();
  menu->actions().at(1)->trigger();
  EXPECT_FALSE(answer.has_value());
  nextTurn();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::optional<QString>(QStringLiteral("delete")));
}

TEST_F(QtPresenterTest, MenuClosedWithoutChoiceIsDismissed) {
  std::optional<std::optional<QString>> answer;
  runGuarded(window, presenter.menu(anchor, entries), [&](std::optional<QString> key) { answer = key; }, "menu");
  QTest::keyClick(openMenu(), Qt::Key_Escape);
  nextTurn();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

TEST_F(QtPresenterTest, ViewDeletedWithMenuOpenIsNeverResumed) {
  auto* view = new QWidget(window);
  auto* button = new QPushButton(view);
  bool resumed = false;
  runGuarded(view, presenter.menu(button, entries), [&](std::optional<QString>) { resumed = true; }, "menu");
  ASSERT_NE(button->findChild<QMenu*>(), nullptr);
  delete view;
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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  dialog = inWindow<QDialog>("dialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>(QStringLiteral("dialog.text"))->setText(QStringLiteral("New"));
  dialog->findChild<QPushButton*>(QStringLiteral("dialog.confirm"))->click();
  nextTurn();
  EXPECT_EQ(text, std::optional<std::optional<QString>>(QStringLiteral("New")));

  std::optional<bool> rejected;
  runGuarded(window, presenter.confirm(anchor, {.title = QStringLiteral("Sure?")}), [&](bool yes) { rejected = yes; },
             "confirm");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  inWindow<QDialog>("dialog")->reject();
  nextTurn();
  EXPECT_EQ(rejected, std::optional<bool>(false));
}

TEST_F(QtPresenterTest, SnackbarTimesOutOrAnswersItsAction) {
  test::FakeTime time;
  std::optional<bool> undone;
  runGuarded(window, presenter.snackbar(anchor, {.text = QStringLiteral("Note deleted"), .action = QStringLiteral("Undo")}),
             [&](bool action) { undone = action; }, "snackbar");
  auto* host = inWindow<SnackbarHost>("snackbar");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->text(), "Note deleted");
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
  host->findChild<QPushButton*>(QStringLiteral("snackbar.action"))->click();
  nextTurn();
  EXPECT_EQ(undone, std::optional<bool>(true));
}

TEST_F(QtPresenterTest, SheetAnswersItsContentsChoiceOrDismissal) {
  std::optional<std::optional<QString>> answer;
  SheetRequest request{.title = QStringLiteral("More"), .content = [](std::function<void(const QString&)> choose) {
                         auto* b = new QPushButton(QStringLiteral("Shopping"));
                         b->setObjectName(QStringLiteral("shopping"));
                         QObject::connect(b, &QPushButton::clicked, b, [choose] { choose(QStringLiteral("shopping")); });
                         return b;
                       }};
  runGuarded(window, presenter.sheet(anchor, request), [&](std::optional<QString> k) { answer = k; }, "sheet");
  auto* sheet = inWindow<BottomSheet>("sheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->panel()->geometry().bottom(), window->height() - 1);
  sheet->findChild<QPushButton*>(QStringLiteral("shopping"))->click();
  nextTurn();
  EXPECT_EQ(answer, std::optional<std::optional<QString>>(QStringLiteral("shopping")));

  answer.reset();
  runGuarded(window, presenter.sheet(anchor, request), [&](std::optional<QString> k) { answer = k; }, "sheet");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  sheet = inWindow<BottomSheet>("sheet");
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
  nextTurn();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

}  // namespace
}  // namespace mp
