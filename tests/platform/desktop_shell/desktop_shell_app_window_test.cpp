/*
 * Joins a real DesktopShell and a real main window through DesktopShellAppWindow, with only the
 * system window, displays, settings and openers faked. Requests go from the shell to the main
 * window, either kept until a window exists or delivered at once; button presses go the other way
 * through the port. The shell is started in widget mode by the fixture, and each test opens a main
 * window only if it needs one.
 */
#include "platform/desktop_shell/desktop_shell_app_window.h"

#include "platform/desktop_shell/desktop_shell.h"
#include "support/fakes/fake_displays.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/fake_shell_state.h"
#include "support/fakes/fake_window.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/sections.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using namespace std::chrono_literals;

namespace {

// The main window over the real desktop shell, as the program wires them.
class DesktopShellAppWindowTest : public ::testing::Test {
 protected:
  DesktopShellAppWindowTest() {
    displays.displays = {
        {.id = "A", .name = "A", .fullSize = {1920, 1080}, .workPosition = {0, 0}, .workSize = {1920, 1040}}};
    displays.primary = "A";
    state.values.startInWidget = true;
    shell.start(false);
    // Lets the switch made by start() end before a test begins its own.
    v.f.time.advance(1s);
  }
  std::unique_ptr<MainWindow> open() {
    auto w = std::make_unique<MainWindow>(v.context, MainWindowPorts{port, openers});
    w->resize(1200, 800);
    w->show();
    test::ViewFixture::nextTurn();
    return w;
  }

  test::ViewFixture v;
  test::FakeWindow window;
  test::FakeDisplays displays;
  test::FakeShellState state;
  // Members are built in this order and destroyed in reverse: the shell refers to the three fakes
  // above it, and the port to the shell.
  DesktopShell shell{window, displays, state};
  DesktopShellAppWindow port{shell};
  test::FakeOpeners openers;
};

TEST_F(DesktopShellAppWindowTest, ARequestFromTheWidgetWaitsForTheNewMainWindow) {
  ASSERT_EQ(shell.mode(), ShellMode::widget);
  shell.enterApp(QStringLiteral("history"));
  auto w = open();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(w->fields().tab, kHistory);
  // The new window has taken the request, so it cannot be acted on a second time.
  EXPECT_EQ(shell.takePendingRequest(), std::nullopt);
}

TEST_F(DesktopShellAppWindowTest, ARequestWhileTheMainWindowShowsActsAtOnce) {
  shell.enterApp();
  auto w = open();
  // The part before the colon picks the tab, the part after it the section within the settings.
  shell.enterApp(QStringLiteral("settings:narration"));
  EXPECT_EQ(w->fields().tab, kSettings);
  EXPECT_EQ(w->fields().settingsSection, "narration");
}

TEST_F(DesktopShellAppWindowTest, WindowButtonsReachTheShellAndAFailedStepStaysInside) {
  shell.enterApp();
  port.minimizeWindow();
  EXPECT_TRUE(window.minimized);
  window.failOn = QStringLiteral("size");
  port.enterWidget();  // throws inside the shell, printed here
  // The exception does not leave the port, yet the shell has already changed its mode to widget.
  EXPECT_EQ(shell.mode(), ShellMode::widget);
}

}  // namespace
