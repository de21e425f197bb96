/*
 * Drives DesktopShell through its switches between main window, widget and alert window, using
 * fakes for the window, the displays, the settings and time. The fake window notes the requests it
 * gets as text in ops, and tests compare that list for its order or search it for one entry.
 * Settings are written straight into state.values and take effect at the shell's next step. Tests
 * using the fixture's shell call started() first, which lets the first switch end and empties ops.
 * Stored drags are counted through state.updates.
 */
#include "platform/desktop_shell/desktop_shell.h"

#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_displays.h"
#include "support/fakes/fake_shell_state.h"
#include "support/fakes/fake_window.h"
#include "support/qstring_printer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;
using namespace std::chrono_literals;

namespace {

// The shell is the last member, so it is built after the fakes it refers to and destroyed before
// them. The constructor body fills in the displays only after the shell exists, so the shell has
// to read them in start() or later.
class Shell : public ::testing::Test {
 protected:
  Shell() {
    // Display A (primary) left of display B; A's work area leaves room for a panel.
    displays.displays = {
        {.id = "A", .name = "A", .fullSize = {1920, 1080}, .workPosition = {0, 0}, .workSize = {1920, 1040}},
        {.id = "B", .name = "", .fullSize = {1280, 800}, .workPosition = {1920, 0}, .workSize = {1280, 800}},
    };
    displays.primary = "A";
    state.values.widgetDisplayId = QString("A");
  }

  // Waits out the start and drops its operations, so that ops afterwards holds only what the test
  // itself causes.
  void started(bool autostart = false) {
    shell.start(autostart);
    settle();
    window.ops.clear();
  }
  // One second is longer than both the pause after a switch, during which moves are ignored, and
  // the half second that a drag has to rest.
  void settle() { time.advance(1s); }

  static ActiveAlertPtr alert(bool takeover = false, bool missed = false, bool inGame = false) {
    auto a = std::make_shared<ActiveAlert>();
    a->profile.takeover = takeover;
    a->missed = missed;
    a->inGame = inGame;
    return a;
  }
  // Waiting here also rethrows an exception from the shell, which the failure test relies on.
  void present(const ActiveAlertPtr& a) { await(shell.present(a)); }

  FakeTime time;
  FakeWindow window;
  FakeDisplays displays;
  FakeShellState state;
  DesktopShell shell{window, displays, state};
};

// The third case is the tray-only one: with the widget off, the mode is still widget but the
// window stays hidden.
TEST_F(Shell, StartShowsTheMainWindowOnlyOnAPlainStartWithStartInWidgetOff) {
  struct Case {
    bool startInWidget;
    bool autostart;
    WidgetMode widget;
    ShellMode mode;
    bool visible;
  };
  const Case cases[] = {
      {false, false, WidgetMode::sticky, ShellMode::app, true},
      {false, true, WidgetMode::sticky, ShellMode::widget, true},
      {false, true, WidgetMode::off, ShellMode::widget, false},
      {true, false, WidgetMode::sticky, ShellMode::widget, true},
      {true, true, WidgetMode::overlay, ShellMode::widget, true},
  };
  for (const Case& c : cases) {
    // Each case gets its own window, state and shell, since start() would otherwise meet what the
    // case before left behind. The shell is declared last and so goes first.
    FakeWindow w;
    FakeShellState s;
    s.values.startInWidget = c.startInWidget;
    s.values.widgetMode = c.widget;
    DesktopShell sh(w, displays, s);
    sh.start(c.autostart);
    EXPECT_EQ(sh.mode(), c.mode) << c.startInWidget << c.autostart;
    EXPECT_EQ(w.visible, c.visible) << c.startInWidget << c.autostart;
    EXPECT_EQ(w.listener, &sh);
    EXPECT_TRUE(w.closeIntercepted);
    // The window has to be prepared before any other request reaches it.
    EXPECT_EQ(w.ops.front(), "prepare");
    EXPECT_EQ(sh.displays().size(), 2);
  }
}

TEST_F(Shell, TheMainWindowInItsOrderSizedAndCentredOnTheWidgetsDisplay) {
  started();
  QSignalSpy modes(&shell, &DesktopShell::modeChanged);
  shell.enterApp();
  // Click-through, opacity and staying on top are undone first, since the window may come from the
  // overlay. On A the height is 0.82 × 1040 = 852.8; the width would be 0.72 × 1920 = 1382.4 and
  // is held at 1360. Centred, that gives x = (1920 − 1360) / 2 = 280 and y = (1040 − 852.8) / 2 =
  // 93.6. Size and position come before show, so the window appears in its place.
  EXPECT_EQ(window.ops, QStringList({"passThrough(off)", "opacity(1)", "onTop(off)", "titleBarHidden(on)",
                                     "resizable(on)", "minimum(720x520)", "skipTaskbar(off)", "shadow(on)",
                                     "size(1360x852.8)", "position(280,93.6)", "show(activate)", "focus"}));
  EXPECT_EQ(shell.mode(), ShellMode::app);
  EXPECT_TRUE(shell.interactive());
  EXPECT_EQ(modes.count(), 1);

  state.values.widgetDisplayId = QString("B");
  window.ops.clear();
  shell.enterApp();
  // On B nothing is held back: 0.72 × 1280 = 921.6 and 0.82 × 800 = 656. The left edge is 1920 +
  // (1280 − 921.6) / 2 = 2099.2.
  EXPECT_TRUE(window.ops.contains("size(921.6x656)")) << window.ops.join(' ').toStdString();
  EXPECT_TRUE(window.ops.contains("position(2099.2,72)")) << "re-centred on B while already up";
}

TEST_F(Shell, WithoutDisplaysTheMainWindowIsSizedFromTheDefaultArea) {
  displays.broken = true;
  started();
  EXPECT_TRUE(shell.displays().isEmpty());
  shell.enterApp();
  // With the same shares, 1008 × 738 comes from an area of 1400 × 900, and the position puts the
  // window's centre at (960, 520).
  EXPECT_TRUE(window.ops.contains("size(1008x738)"));
  EXPECT_TRUE(window.ops.contains("position(456,151)"));
}

TEST_F(Shell, RequestsWaitUntilTheMainWindowIsUpThenGoOutOnTheSignal) {
  started();
  QSignalSpy requests(&shell, &DesktopShell::request);
  // Coming from the widget, the request is kept for the main window to fetch, as nobody may be
  // listening to the signal yet.
  shell.enterApp(QString("settings"));
  EXPECT_EQ(requests.count(), 0);
  EXPECT_EQ(shell.takePendingRequest(), "settings");
  EXPECT_EQ(shell.takePendingRequest(), std::nullopt) << "taken once";

  // The main window is already up, so the request goes out on the signal and nothing is kept;
  // doing both would make it act twice.
  shell.enterApp(QString("note:n1"));
  ASSERT_EQ(requests.count(), 1);
  EXPECT_EQ(requests[0][0].toString(), "note:n1");
  EXPECT_EQ(shell.takePendingRequest(), std::nullopt);
}

TEST_F(Shell, OfTwoRequestsWhileTheWidgetShowsOnlyTheSecondWaits) {
  started();
  shell.enterApp(QString("quickAdd"));
  shell.enterWidget();
  // There is one place for a waiting request, and the newer one replaces quickAdd, which was never
  // fetched.
  shell.enterApp(QString("today"));
  EXPECT_EQ(shell.takePendingRequest(), "today");
}

TEST_F(Shell, TheWidgetInItsOrderAtItsAnchor) {
  state.values.widgetMode = WidgetMode::overlay;
  state.values.overlayClickThrough = true;
  started();
  shell.enterApp();
  window.ops.clear();
  shell.enterWidget();
  // The default anchor leaves a margin of 16: x = 1920 − 320 − 16 = 1584. The last step shows the
  // window quietly, without the focus request that the main window makes.
  EXPECT_EQ(window.ops,
            QStringList({"titleBarHidden(on)", "resizable(on)", "minimum(240x160)", "skipTaskbar(on)", "shadow(off)",
                         "onTop(on)", "size(320x460)", "position(1584,16)", "opacity(0.82)", "passThrough(on)",
                         "show(quiet)"}));
  EXPECT_FALSE(shell.interactive());

  state.values.widgetMode = WidgetMode::sticky;
  state.values.widgetLocked = true;
  state.values.widgetDisplayId = QString("B");
  state.values.widgetAnchor = WidgetAnchor::bottomLeft;
  window.ops.clear();
  shell.applyWidgetSettings();
  // A locked widget is not resizable, and the sticky one neither stays on top nor lets clicks
  // through. At the bottom left of B, x = 1920 + 16 = 1936 and y = 800 − 460 − 16 = 324.
  EXPECT_EQ(window.ops,
            QStringList({"titleBarHidden(on)", "resizable(off)", "minimum(240x160)", "skipTaskbar(on)", "shadow(off)",
                         "onTop(off)", "size(320x460)", "position(1936,324)", "opacity(0.96)", "passThrough(off)",
                         "show(quiet)"}));
}

TEST_F(Shell, WidgetSettingsWaitWhileTheMainWindowIsUp) {
  started();
  shell.enterApp();
  window.ops.clear();
  // The widget's settings must not reshape the main window, which shares the same system window.
  shell.applyWidgetSettings();
  EXPECT_TRUE(window.ops.isEmpty());
  EXPECT_EQ(shell.mode(), ShellMode::app);
}

TEST_F(Shell, AnAlertOverTheMainWindowShowsItOnlyWhenHiddenOrMinimised) {
  started();
  shell.enterApp();
  window.ops.clear();
  // Even a take-over alert leaves a visible main window alone.
  present(alert(true));
  EXPECT_TRUE(window.ops.isEmpty()) << "the main window shows its cards";
  window.minimize();
  window.ops.clear();
  present(alert());
  // Shown quietly, so the alert does not take the keyboard from what the user is doing.
  EXPECT_EQ(window.ops, QStringList({"show(quiet)"}));
  window.hide();
  window.ops.clear();
  present(alert());
  EXPECT_EQ(window.ops, QStringList({"show(quiet)"}));
  EXPECT_EQ(shell.mode(), ShellMode::app);
}

TEST_F(Shell, TheWidgetShowsTheAlertItselfOnItsOwnDisplay) {
  started();
  window.ops.clear();
  present(alert());
  // The alert belongs on the display where the widget already stands, so the widget can show it
  // without any window request; only a hidden widget is brought back.
  EXPECT_TRUE(window.ops.isEmpty());
  EXPECT_EQ(shell.mode(), ShellMode::widget);
  window.hide();
  window.ops.clear();
  present(alert());
  EXPECT_EQ(window.ops, QStringList({"show(quiet)"}));
}

TEST_F(Shell, AnAlertForAnotherDisplayOpensTheAlertWindowAtItsTopRight) {
  state.values.alertDisplayId = QString("B");
  started();
  present(alert());
  EXPECT_EQ(shell.mode(), ShellMode::alert);
  EXPECT_EQ(window.ops, QStringList({"passThrough(off)", "titleBarHidden(on)", "skipTaskbar(on)", "opacity(1)",
                                     "onTop(on)", "minimum(200x100)", "size(400x176)", "position(2776,24)",
                                     "show(quiet)"}));
  // The right edge keeps 24 from B's own right edge, 3200 − 24 − 400 = 2776, which matters because
  // B does not start at zero.
  EXPECT_EQ(window.geometry, QRectF(1920 + 1280 - 24 - 400, 24, 400, 176));
}

// A take-over is a larger window in the centre: (1920 − 520) / 2 = 700 and (1040 − 340) / 2 = 350.
// The small one sits at 1920 − 24 − 400 = 1496. A missed alert is always small, and one in a game
// is large only if it asks for take-over and the settings allow it; a small one in a game is
// slightly transparent.
TEST_F(Shell, TakeOverMissedAndInGame) {
  struct Case {
    const char* what;
    bool takeover, missed, inGame, gameAllowTakeover;
    QString size;
    QString position;
    QString opacity;
  };
  const Case cases[] = {
      {"take-over", true, false, false, false, "size(520x340)", "position(700,350)", "opacity(1)"},
      {"missed never takes over", true, true, false, false, "size(400x176)", "position(1496,24)", "opacity(1)"},
      {"in game without permission", true, false, true, false, "size(400x176)", "position(1496,24)",
       "opacity(0.94)"},
      {"in game with permission", true, false, true, true, "size(520x340)", "position(700,350)", "opacity(1)"},
      {"in game, no take-over", false, false, true, true, "size(400x176)", "position(1496,24)", "opacity(0.94)"},
  };
  for (const Case& c : cases) {
    FakeWindow w;
    FakeShellState s;
    // With the widget off there is nothing on the display to show the alert, so the alert window
    // opens in each case.
    s.values.widgetMode = WidgetMode::off;
    s.values.gameAllowTakeover = c.gameAllowTakeover;
    DesktopShell sh(w, displays, s);
    sh.start(true);
    w.ops.clear();
    await(sh.present(alert(c.takeover, c.missed, c.inGame)));
    EXPECT_EQ(sh.mode(), ShellMode::alert) << c.what;
    EXPECT_TRUE(w.ops.contains(c.size)) << c.what << ": " << w.ops.join(' ').toStdString();
    EXPECT_TRUE(w.ops.contains(c.position)) << c.what;
    EXPECT_TRUE(w.ops.contains(c.opacity)) << c.what;
  }
}

TEST_F(Shell, InGameTheGameDisplayIsTheTarget) {
  state.values.alertPosition = AlertPosition::topLeft;
  state.values.alertDisplayId = QString("A");
  state.values.gameAlertDisplayId = QString("B");
  started();
  present(alert(false, false, true));
  // B starts at 1920, so its top left with the margin is 1920 + 24 = 1944.
  EXPECT_TRUE(window.ops.contains("position(1944,24)"));
  // The alert window is already open here, and it still moves to the display of the newer alert.
  present(alert());
  EXPECT_TRUE(window.ops.contains("position(24,24)")) << "not in game: the alert display";
}

TEST_F(Shell, TrayOnlyOpensTheAlertWindowAndHidesAfterTheLastAnswer) {
  state.values.widgetMode = WidgetMode::off;
  started(true);
  EXPECT_FALSE(window.visible);
  present(alert());
  EXPECT_EQ(shell.mode(), ShellMode::alert);
  EXPECT_TRUE(window.visible);
  present(alert());
  // One restore ends the alert window however many alerts came in; with the widget off, going back
  // means hiding.
  await(shell.restoreAfterAlert());
  EXPECT_EQ(shell.mode(), ShellMode::widget);
  EXPECT_FALSE(window.visible);
}

TEST_F(Shell, RestoreReturnsToTheModeBeforeTheFirstAlert) {
  state.values.alertPosition = AlertPosition::center;
  started();
  shell.enterApp();
  window.hide();
  shell.enterWidget();
  shell.enterApp();
  shell.enterWidget();
  present(alert());
  // A second alert arrives before the first is answered; the mode to return to must stay the
  // widget and not become the alert window.
  present(alert(true));
  EXPECT_EQ(shell.mode(), ShellMode::alert);
  await(shell.restoreAfterAlert());
  EXPECT_EQ(shell.mode(), ShellMode::widget);

  shell.enterApp();
  window.hide();
  state.values.alertPosition = AlertPosition::topRight;
  // The main window is hidden: the alert is shown in it without a switch.
  present(alert());
  EXPECT_EQ(shell.mode(), ShellMode::app);
  window.ops.clear();
  await(shell.restoreAfterAlert());
  EXPECT_TRUE(window.ops.isEmpty()) << "no alert window, nothing to restore";
}

TEST_F(Shell, CloseRequestsPerMode) {
  started();
  shell.enterApp();
  // The first close turns the main window into the widget, the second hides the widget without
  // changing the mode.
  window.listener->onWindowClose();
  EXPECT_EQ(shell.mode(), ShellMode::widget) << "closeToWidget";
  EXPECT_TRUE(window.visible);

  window.listener->onWindowClose();
  EXPECT_FALSE(window.visible);
  EXPECT_EQ(shell.mode(), ShellMode::widget);

  state.values.closeToWidget = false;
  shell.enterApp();
  // With closeToWidget off the main window is hidden, but the shell stays in app mode.
  shell.closeWindow();
  EXPECT_FALSE(window.visible);
  EXPECT_EQ(shell.mode(), ShellMode::app);

  state.values.alertDisplayId = QString("B");
  shell.enterWidget();
  present(alert());
  ASSERT_EQ(shell.mode(), ShellMode::alert);
  // Closing the alert window counts as dismissing the alerts, and is passed on to the state.
  shell.closeWindow();
  EXPECT_EQ(state.dismissals, 1);
}

TEST_F(Shell, ADragIsStoredRelativeToTheDisplayHoldingItsCentre) {
  started();
  window.dragTo({2100, 50});
  time.advance(499ms);
  EXPECT_EQ(state.updates, 0) << "waits for the drag to end";
  // The second move starts the half second again: 499 ms after it nothing is stored, and one more
  // millisecond writes both moves as a single update.
  window.dragTo({2200, 60});
  time.advance(499ms);
  EXPECT_EQ(state.updates, 0);
  time.advance(1ms);
  ASSERT_EQ(state.updates, 1);
  // At (2200, 60) the widget's centre is (2360, 290), which lies on B, so x is stored as 2200 −
  // 1920 = 280.
  EXPECT_EQ(state.values.widgetDisplayId, QString("B"));
  EXPECT_EQ(state.values.widgetAnchor, WidgetAnchor::custom);
  EXPECT_EQ(state.values.widgetX, 280);
  EXPECT_EQ(state.values.widgetY, 60);
  EXPECT_EQ(state.values.widgetWidth, 320);
  EXPECT_EQ(state.values.widgetHeight, 460);

  // The stored point places the widget where it was dropped.
  window.ops.clear();
  shell.enterWidget();
  EXPECT_TRUE(window.ops.contains("position(2200,60)"));
}

TEST_F(Shell, MovesDuringAndAfterASwitchAreNotStored) {
  started();
  shell.enterApp();
  shell.enterWidget();
  time.advance(300ms);
  window.dragTo({900, 300});  // the window manager still settling the switch
  time.advance(2s);
  EXPECT_EQ(state.updates, 0);

  // Two switches in a row: the first one's end does not open the door for the second's moves.
  shell.enterApp();
  time.advance(300ms);
  shell.enterWidget();
  time.advance(150ms);
  // This is 450 ms after the first switch but only 150 ms after the second, so moves must still be
  // ignored.
  window.dragTo({901, 300});
  time.advance(2s);
  EXPECT_EQ(state.updates, 0);

  // The window reporting the shell's own placement late is no drag.
  shell.enterWidget();
  time.advance(1s);
  // The geometry is still the one the shell set itself; storing it would turn the chosen anchor
  // into a custom point.
  window.listener->onWindowMoved();
  time.advance(2s);
  EXPECT_EQ(state.updates, 0);
}

TEST_F(Shell, GeometryIsRememberedOnlyInWidgetMode) {
  started();
  shell.enterApp();
  time.advance(1s);
  // A moved main window must not overwrite the widget's stored place.
  window.dragTo({500, 500});
  time.advance(1s);
  EXPECT_EQ(state.updates, 0);
}

TEST_F(Shell, AFailureReachesTheCallerAfterTheSwitchEnds) {
  started();
  QSignalSpy requests(&shell, &DesktopShell::request);
  shell.enterApp();
  window.failOn = "show";
  // The shell was in app mode already, and the failing show keeps the request from going out to a
  // window that may not be visible.
  EXPECT_THROW(shell.enterApp(QString("today")), std::runtime_error);
  EXPECT_EQ(requests.count(), 0) << "the request is not sent";
  EXPECT_EQ(shell.mode(), ShellMode::app);

  window.failOn = "size";
  EXPECT_THROW(shell.enterWidget(), std::runtime_error);
  // The mode is already the new one although placing the window failed, so callers see where the
  // shell was heading.
  EXPECT_EQ(shell.mode(), ShellMode::widget);
  EXPECT_FALSE(shell.interactive());

  state.values.alertDisplayId = QString("B");
  EXPECT_THROW(present(alert()), std::runtime_error);
  EXPECT_EQ(shell.mode(), ShellMode::alert);

  // The switch still ends: a later drag is stored.
  window.failOn.clear();
  shell.enterWidget();
  // Had the exception skipped the end of a switch, moves would stay ignored for good and no update
  // would follow.
  time.advance(400ms);
  window.dragTo({100, 100});
  time.advance(500ms);
  EXPECT_EQ(state.updates, 1);
}

TEST_F(Shell, ToggleInteractive) {
  state.values.widgetMode = WidgetMode::overlay;
  started();
  // Being interactive lifts click-through and transparency and asks for focus; toggling back
  // restores the look of the widget mode in use without hiding or moving the window.
  shell.toggleInteractive();
  EXPECT_TRUE(shell.interactive());
  EXPECT_EQ(window.ops, QStringList({"passThrough(off)", "opacity(1)", "show(activate)", "focus"}));
  window.ops.clear();
  shell.toggleInteractive();
  EXPECT_FALSE(shell.interactive());
  EXPECT_EQ(window.ops, QStringList({"passThrough(on)", "opacity(0.82)"}));

  state.values.widgetMode = WidgetMode::sticky;
  shell.enterWidget();
  window.ops.clear();
  shell.toggleInteractive();
  EXPECT_EQ(window.ops, QStringList({"passThrough(off)", "opacity(1)", "show(activate)", "focus"}));
  window.ops.clear();
  shell.toggleInteractive();
  // A sticky widget takes clicks in both states, so only its opacity changes here.
  EXPECT_EQ(window.ops, QStringList({"passThrough(off)", "opacity(0.96)"}));

  state.values.widgetMode = WidgetMode::off;
  // With the widget off there is nothing to make interactive, so the main window opens instead.
  shell.toggleInteractive();
  EXPECT_EQ(shell.mode(), ShellMode::app);
  window.ops.clear();
  shell.toggleInteractive();
  EXPECT_TRUE(window.ops.isEmpty()) << "only in widget mode";
}

TEST_F(Shell, TitleBarOperations) {
  started();
  shell.toggleMaximize();
  shell.toggleMaximize();
  shell.minimizeWindow();
  shell.hideWindow();
  shell.setResizable(false);
  shell.focusWindow();
  EXPECT_EQ(window.ops, QStringList({"maximize", "unmaximize", "minimize", "hide", "resizable(off)", "focus"}));
}

TEST_F(Shell, DisplayLabelsCountFromOne) {
  started();
  ASSERT_EQ(shell.displays().size(), 2);
  EXPECT_EQ(shell.displays()[0].label, "A  (1920×1080)");
  // A display without a name is called by its place in the list plus one, and the label gives the
  // full size, not the work area.
  EXPECT_EQ(shell.displays()[1].label, "Display 2  (1280×800)");
  EXPECT_TRUE(shell.displays()[0].primary);
  EXPECT_FALSE(shell.displays()[1].primary);
  EXPECT_EQ(shell.displays()[1].position, QPointF(1920, 0));
}

}  // namespace
