// The root view swaps its content only when the shell's mode changes: a new
// main window each time app mode is entered, gone when left; the widget
// view; the alert window with the first alert's card and the count.
#include "app/root_view.h"
#include "core/state/app_state.h"
#include "platform/desktop_shell/desktop_shell.h"
#include "platform/desktop_shell/shell_state.h"
#include "support/fakes/fake_displays.h"
#include "support/fakes/fake_window.h"
#include "support/state_fixture.h"
#include "support/state_items.h"
#include "ui/kit/alert_card.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Runs a real DesktopShell over a fake window and a single 1280x800 display, with a RootView whose
// main-window factory counts its calls. The constructor starts the shell in widget mode, so a test
// begins on the widget's view with mainWindows at 0. Tests then drive the shell or the settings
// and inspect root->content(). Members are built in declaration order: shellState needs state, and
// shell needs window, displays and shellState. root comes last, so it is destroyed before the
// shell and state it was given.
class RootViewTest : public ::testing::Test {
 protected:
  RootViewTest() : state(loadUnseeded(f)), shellState(state), shell(window, displays, shellState) {
    displays.displays = {
        {.id = "A", .name = "A", .fullSize = {1280, 800}, .workPosition = {0, 0}, .workSize = {1280, 800}}};
    displays.primary = "A";
    // Both settings and the display must be in place before start(), since startInWidget decides
    // the mode the shell opens in.
    state.updateSettings([](Settings& s) {
      s.startInWidget = true;
      s.alertPosition = AlertPosition::topRight;
    });
    shell.start(false);
    root = std::make_unique<RootView>(state, shell, ViewServices{}, nullptr,
                                      [this](const ViewContext&, DesktopShell&) -> QWidget* {
                                        ++mainWindows;
                                        return new QLabel(QStringLiteral("main window"));
                                      });
    root->resize(400, 300);
    root->show();
  }
  // Time moves first, then Qt's queue is drained, so events posted by timers that fired are
  // handled before the test looks.
  void settle() {
    f.time.advance(seconds(1));
    QApplication::processEvents();
  }

  StateFixture f;
  AppState& state;
  FakeWindow window;
  FakeDisplays displays;
  AppStateForShell shellState;
  DesktopShell shell;
  int mainWindows = 0;
  std::unique_ptr<RootView> root;
};

TEST_F(RootViewTest, ANewMainWindowEachTimeAppModeIsEnteredAndNoneWhenLeft) {
  // A QPointer turns null when its widget is destroyed. The test pumps no events between the mode
  // change and the check, so the old view has to be deleted at once, not through deleteLater().
  QPointer<QWidget> widget = root->content();
  ASSERT_TRUE(widget);
  EXPECT_EQ(mainWindows, 0);
  shell.enterApp();
  EXPECT_EQ(mainWindows, 1);
  EXPECT_FALSE(widget) << "the widget's view is gone";
  QPointer<QWidget> first = root->content();
  shell.enterApp(QStringLiteral("settings"));
  EXPECT_EQ(mainWindows, 1) << "app mode again is no change of mode";
  EXPECT_EQ(root->content(), first.data());
  shell.enterWidget();
  EXPECT_FALSE(first) << "the main window is deleted when app mode is left";
  shell.enterApp();
  EXPECT_EQ(mainWindows, 2);
}

TEST_F(RootViewTest, AlertModeShowsTheFirstAlertsCardAndTheCount) {
  // The state's presenter here is the fixture's: the shell is told as the present chain would.
  state.fireInfo(QStringLiteral("one"), QStringLiteral("First"), {});
  settle();
  // Presenting the first alert puts the shell in alert mode; the second presentAlert() below
  // arrives while that mode already holds.
  shell.presentAlert(*state.active()[0]);
  state.fireInfo(QStringLiteral("two"), QStringLiteral("Second"), {});
  settle();
  shell.presentAlert(*state.active()[0]);
  ASSERT_EQ(shell.mode(), ShellMode::alert);
  ASSERT_EQ(state.active().size(), 2);
  settle();
  const QList<AlertCard*> cards = root->content()->findChildren<AlertCard*>();
  ASSERT_EQ(cards.size(), 1);
  // active() has the newest alert at index 0, so "Second" gets the only card while the count still
  // covers both: "2 alerts".
  EXPECT_EQ(cards[0]->snapshot().title, QStringLiteral("Second"));
  auto* count = root->content()->findChild<QLabel*>(QStringLiteral("alertWindowCount"));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->text(), QStringLiteral("2 alerts"));

  state.dismissAll();
  // With no alert left, restore() goes back to the mode held before the alert, which is widget
  // here.
  shell.restore();
  settle();
  EXPECT_EQ(shell.mode(), ShellMode::widget);
  EXPECT_TRUE(root->content()->findChildren<AlertCard*>().isEmpty());
}

TEST_F(RootViewTest, OneAlertsCardKeepsItsButtonsRightUnderItsText) {
  // Saving an image doesn't create missing folders, and the save below is asserted.
  QDir().mkpath(QStringLiteral(MP_TEST_BINARY_DIR "/gallery"));
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    const QString tag = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    SCOPED_TRACE(tag.toStdString());
    state.updateSettings([&](Settings& s) { s.themeMode = mode; });
    state.fireInfo(QStringLiteral("one"), QStringLiteral("Water the plants"), QStringLiteral("The ferns by the window"));
    settle();
    shell.presentAlert(*state.active()[0]);
    ASSERT_EQ(shell.mode(), ShellMode::alert);
    // The alert window's size.
    root->resize(400, 176);
    settle();
    auto* card = root->content()->findChild<AlertCard*>();
    ASSERT_TRUE(card);
    const QWidget* title = card->findChild<QWidget*>(QStringLiteral("alertTitle"));
    const QWidget* done = card->findChild<QWidget*>(QStringLiteral("alertDone"));
    ASSERT_TRUE(title && done);
    // Both points are mapped into the card's coordinates, as the two widgets may have different
    // parents. The band runs from the title's bottom edge to the button's top: edges at 50 and 80
    // give 30 and pass, 50 and 100 give 50 and fail.
    const int band = done->mapTo(card, QPoint(0, 0)).y() - title->mapTo(card, QPoint(0, title->height())).y();
    EXPECT_LE(card->height(), card->sizeHint().height()) << "the card is stretched";
    EXPECT_LE(band, 40) << "an empty band between the title and the buttons";
    ASSERT_TRUE(root->grab().save(QStringLiteral(MP_TEST_BINARY_DIR "/gallery/") + tag +
                                  QStringLiteral("_alert_window_one.png")));
    // Clears the light pass's alert, so active()[0] in the dark pass is the one just fired.
    state.dismissAll();
    shell.restore();
    settle();
  }
}

TEST_F(RootViewTest, TheThemeFollowsTheSettingWithoutReplacingTheContent) {
  QPointer<QWidget> content = root->content();
  EXPECT_TRUE(root->theme().dark());
  state.updateSettings([](Settings& s) { s.themeMode = ThemeMode::light; });
  QApplication::processEvents();
  EXPECT_FALSE(root->theme().dark());
  // Had the content been replaced and deleted, the QPointer would be null and the comparison would
  // fail.
  EXPECT_EQ(root->content(), content.data());
}

}  // namespace
}  // namespace mp::test
