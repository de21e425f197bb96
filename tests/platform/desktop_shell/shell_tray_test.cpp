// The tray menu, its entries, the thirteen hotkeys, start with the session and
// quitting, on a fake window, tray and hotkeys.
#include "platform/desktop_shell/desktop_shell.h"
#include "platform/desktop_shell/shell_commands.h"
#include "platform/desktop_shell/shell_tray_menu.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_displays.h"
#include "support/fakes/fake_shell_state.h"
#include "support/fakes/fake_tray.h"
#include "support/fakes/fake_window.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Writes each call into one list as a short text, arguments included, so a test can compare what
// was called, how often and in which order.
class RecordingCommands final : public ShellCommands {
 public:
  QStringList log;
  void narrate(const QString& scope) override { log.append(QStringLiteral("narrate ") + scope); }
  void completeNewestAlert() override { log.append(QStringLiteral("done")); }
  void snoozeNewestAlert() override { log.append(QStringLiteral("snooze")); }
  void readEmailsAloud() override { log.append(QStringLiteral("read mail")); }
  void toggleMuteAll() override { log.append(QStringLiteral("mute")); }
  // An empty value ends the quiet time and is logged as "talk"; one hour is logged as "quiet
  // 3600".
  void setVoiceQuiet(std::optional<int> seconds) override {
    log.append(seconds ? QStringLiteral("quiet %1").arg(*seconds) : QStringLiteral("talk"));
  }
  // The co_return makes this a coroutine, as the Task return type needs; it has nothing to wait
  // for and finishes right after logging.
  QCoro::Task<> flushAll() override {
    log.append(QStringLiteral("flush"));
    co_return;
  }
};

// A shell wired to fakes on a single 1280×800 display. Tests change state.values first and then
// call start or applyHotkeys, which read them.
class ShellTray : public ::testing::Test {
 protected:
  ShellTray() {
    displays.displays = {
        {.id = "A", .name = "A", .fullSize = {1280, 800}, .workPosition = {0, 0}, .workSize = {1280, 800}}};
    displays.primary = "A";
    // The desk holds plain pointers to the fixture's members, and the startup callback captures
    // the fixture, so all of them have to outlive the shell's use of them.
    shell.setDesk(ShellDesk{.tray = &tray,
                            .hotkeys = &hotkeys,
                            .commands = &commands,
                            .applyStartup = [this](bool on) { startups.append(on); },
                            .trayIcon = QStringLiteral("/data/assets/tray.ico")});
  }

  FakeTime time;
  FakeWindow window;
  FakeDisplays displays;
  FakeShellState state;
  FakeTray tray;
  FakeHotkeys hotkeys;
  RecordingCommands commands;
  QList<bool> startups;
  // Declared last because it takes references to the members above: they are built before it and
  // destroyed after it.
  DesktopShell shell{window, displays, state};
};

// Separators become a dash, so labels and grouping can be compared as one list.
QStringList labels(const QList<TrayEntry>& menu) {
  QStringList l;
  for (const TrayEntry& e : menu) l.append(e.kind == TrayEntry::Kind::separator ? QStringLiteral("—") : e.label);
  return l;
}

// Built from default settings. Eight entries show their hotkey; quick add and silence have one
// too, N and M, but their labels leave it out. The order matters beyond looks, since later tests
// reach entries by index.
TEST(TrayMenu, EntriesInOrderWithTheHotkeyAfterThreeSpaces) {
  FakeTime time;
  Settings s;
  EXPECT_EQ(labels(trayMenuEntries(s)),
            (QStringList{"Open Mirel Pindle",
                         "Quick add reminder…",
                         "—",
                         "Desktop sticky widget",
                         "Game overlay mode",
                         "Hide widget (tray only)",
                         "—",
                         "Read out today   Ctrl+Alt+R",
                         "Read out what's coming up   Ctrl+Alt+U",
                         "Read out this week   Ctrl+Alt+W",
                         "Read out new email   Ctrl+Alt+E",
                         "Mute all voice   Ctrl+Alt+V",
                         "Quiet for 1 hour",
                         "Pindle AI   Ctrl+Alt+A",
                         "—",
                         "Power timer (shut down / sleep)…   Ctrl+Alt+P",
                         "Toggle overlay interaction   Ctrl+Alt+B",
                         "Silence & dismiss alerts",
                         "—",
                         "Settings",
                         "Quit"}));
}

// The widget mode always marks one of its three entries, and a muted voice adds v_mute, so overlay
// with the voice off gives two marks.
TEST(TrayMenu, CheckMarksFollowTheWidgetModeAndTheVoice) {
  FakeTime time;
  struct Case {
    WidgetMode mode;
    VoiceHere voiceHere;
    bool quiet;
    QStringList checked;
    QString quietEntry;
  } cases[] = {
      {WidgetMode::sticky, VoiceHere::all, false, {"m_sticky"}, "v_hour"},
      {WidgetMode::overlay, VoiceHere::off, false, {"m_overlay", "v_mute"}, "v_hour"},
      {WidgetMode::off, VoiceHere::all, true, {"m_off"}, "v_talk"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.widgetMode = c.mode;
    s.voiceHere = c.voiceHere;
    // Zero means no quiet time is set. A time 30 minutes ahead counts as quiet, which puts v_talk
    // in the menu in place of v_hour.
    s.voiceQuietUntil = c.quiet ? (now() + minutes(30)).ms() : 0;
    QStringList checked;
    QStringList keys;
    for (const TrayEntry& e : trayMenuEntries(s)) {
      if (e.checked) checked.append(e.key);
      keys.append(e.key);
    }
    EXPECT_EQ(checked, c.checked);
    EXPECT_TRUE(keys.contains(c.quietEntry));
    // The two quiet entries exclude each other, so the other one must be missing.
    EXPECT_FALSE(keys.contains(c.quietEntry == u"v_hour" ? QStringLiteral("v_talk") : QStringLiteral("v_hour")));
  }
}

// One start call does all the setup: the tray is shown with its 21 entries, the hotkeys are
// registered in a fixed order, and the startup callback runs exactly once.
TEST_F(ShellTray, StartSetsUpTheTrayTheHotkeysAndTheStartEntry) {
  state.values.startInWidget = true;
  shell.start(false);
  EXPECT_TRUE(tray.shown);
  EXPECT_EQ(tray.tooltip, QStringLiteral("Mirel Pindle"));
  EXPECT_EQ(tray.icon, QStringLiteral("/data/assets/tray.ico"));
  EXPECT_EQ(tray.menu.size(), 21);
  EXPECT_EQ(hotkeys.order, QStringLiteral("BHNDSMRUWEAPV"));
  EXPECT_EQ(startups, QList<bool>{true});
}

TEST_F(ShellTray, ATrayThatCannotStartIsReportedAndTheRestWorks) {
  // A text here makes the fake tray fail to show with that reason. The shell passes the reason on
  // to stderr and still registers its 13 hotkeys.
  tray.failShow = QStringLiteral("the desktop has no system tray");
  ::testing::internal::CaptureStderr();
  shell.start(false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tray unavailable: the desktop has no system tray\n");
  EXPECT_EQ(hotkeys.grabs.size(), 13u);
}

TEST_F(ShellTray, AHeldHotkeyIsSkippedAndTheOthersWork) {
  // The fake refuses this letter as if another program held it. One refusal costs one line on
  // stderr and that hotkey alone; the other twelve keep their order.
  hotkeys.taken = QStringLiteral("H");
  ::testing::internal::CaptureStderr();
  shell.applyHotkeys();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "hotkey failed: Ctrl+Alt+H is already taken by another program\n");
  EXPECT_EQ(hotkeys.order, QStringLiteral("BNDSMRUWEAPV"));
}

// Each call applies the setting as it stands: switching off has to release the earlier grabs, and
// switching on again must end with 13, not with leftovers added.
TEST_F(ShellTray, HotkeysOffLeavesNoGrabAndOnAgainRegistersThirteen) {
  shell.applyHotkeys();
  state.values.hotkeysEnabled = false;
  shell.applyHotkeys();
  EXPECT_TRUE(hotkeys.grabs.empty());
  state.values.hotkeysEnabled = true;
  shell.applyHotkeys();
  EXPECT_EQ(hotkeys.grabs.size(), 13u);
}

// Seven letters end in the commands object and are checked by the table. The other six act on the
// shell, its window or its state, and their steps build on each other, so their order matters.
TEST_F(ShellTray, EachHotkeyRunsItsAction) {
  state.values.startInWidget = true;
  state.values.widgetMode = WidgetMode::overlay;
  shell.start(false);
  struct Case {
    char letter;
    const char* command;  // what the commands heard, or ""
  } cases[] = {{'D', "done"},           {'S', "snooze"},     {'R', "narrate today"}, {'U', "narrate soon"},
               {'W', "narrate week"},   {'E', "read mail"},  {'V', "mute"}};
  for (const Case& c : cases) {
    // Cleared for each key, so the comparison also shows that one press gives exactly one command.
    commands.log.clear();
    ASSERT_TRUE(hotkeys.press(QChar(c.letter)));
    EXPECT_EQ(commands.log, QStringList{QString::fromLatin1(c.command)}) << c.letter;
  }
  hotkeys.press(u'M');
  EXPECT_EQ(state.dismissals, 1);
  hotkeys.press(u'B');
  EXPECT_TRUE(shell.interactive());
  hotkeys.press(u'A');
  EXPECT_EQ(shell.mode(), ShellMode::app);
  // Pressed from widget mode, A opens the main window and leaves its request to be fetched by
  // takePendingRequest.
  EXPECT_EQ(shell.takePendingRequest(), QStringLiteral("assistant"));
  // The main window is open by now, so P and N arrive as signals with the request's name as first
  // argument.
  QSignalSpy requests(&shell, &DesktopShell::request);
  hotkeys.press(u'P');
  hotkeys.press(u'N');
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0][0].toString(), QStringLiteral("power"));
  EXPECT_EQ(requests[1][0].toString(), QStringLiteral("quickAdd"));
  // H hides the window and shows it again without changing the mode.
  hotkeys.press(u'H');
  EXPECT_FALSE(window.visible);
  hotkeys.press(u'H');
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(shell.mode(), ShellMode::app);
}

TEST_F(ShellTray, MenuEntries) {
  state.values.startInWidget = true;
  shell.start(false);
  // The shell registers itself as the tray's listener; the tests call its handlers directly in the
  // tray's place.
  ASSERT_EQ(tray.listener, &shell);
  struct Case {
    const char* key;
    const char* command;
  } cases[] = {{"narrate", "narrate today"}, {"narrate_soon", "narrate soon"}, {"narrate_week", "narrate week"},
               {"read_mail", "read mail"},   {"v_mute", "mute"},             {"v_hour", "quiet 3600"},
               {"v_talk", "talk"},           {"nonsense", ""}};
  // An unknown key is ignored: "nonsense" leaves the log empty, which joins to an empty string.
  for (const Case& c : cases) {
    commands.log.clear();
    const int menus = tray.menus;
    shell.onTrayMenuItem(QString::fromLatin1(c.key));
    EXPECT_EQ(commands.log.join(u','), QString::fromLatin1(c.command)) << c.key;
    // The voice entries change a check mark or swap v_hour and v_talk, so each has to send the
    // tray a new menu, exactly once.
    if (QByteArray(c.key).startsWith("v_")) {
      EXPECT_EQ(tray.menus, menus + 1) << c.key;
    }
  }
  shell.onTrayMenuItem(QStringLiteral("silence"));
  EXPECT_EQ(state.dismissals, 1);
}

// In widget mode the choice reaches the window at once. In app mode it is only stored and marked,
// and the main window stays untouched. Indexes 3 and 4 are the sticky and overlay entries, counted
// from 0 with the separator at 2.
TEST_F(ShellTray, WidgetModeEntriesApplyAtOnceOnlyInWidgetMode) {
  state.values.startInWidget = true;
  shell.start(false);
  shell.onTrayMenuItem(QStringLiteral("m_overlay"));
  EXPECT_EQ(state.values.widgetMode, WidgetMode::overlay);
  EXPECT_TRUE(window.onTop);
  EXPECT_TRUE(tray.menu[4].checked);

  shell.onTrayMenuItem(QStringLiteral("open"));
  EXPECT_EQ(shell.mode(), ShellMode::app);
  window.ops.clear();
  shell.onTrayMenuItem(QStringLiteral("m_sticky"));
  EXPECT_EQ(state.values.widgetMode, WidgetMode::sticky);
  EXPECT_TRUE(window.ops.isEmpty());
  EXPECT_TRUE(tray.menu[3].checked);
}

TEST_F(ShellTray, ALeftClickFocusesTheMainWindowOrOpensIt) {
  state.values.startInWidget = true;
  shell.start(false);
  shell.onTrayClick();
  EXPECT_EQ(shell.mode(), ShellMode::app);
  // Forgets what opening the window did, so the second click is seen to focus it and do nothing
  // else.
  window.ops.clear();
  shell.onTrayClick();
  EXPECT_EQ(window.ops, QStringList{QStringLiteral("focus")});
}

TEST_F(ShellTray, QuitWritesOutThenRemovesHotkeysTrayAndWindow) {
  shell.start(false);
  shell.onTrayMenuItem(QStringLiteral("quit"));
  // Runs the work that is due, so that the quit begun by the menu entry has finished before the
  // checks.
  time.runDue();
  EXPECT_EQ(commands.log, QStringList{QStringLiteral("flush")});
  EXPECT_TRUE(hotkeys.grabs.empty());
  EXPECT_TRUE(tray.removed);
  EXPECT_FALSE(window.closeIntercepted);
  EXPECT_TRUE(window.destroyed);
  // A second quit must complete without writing out again, so the log still holds a single flush.
  await(shell.quit());
  EXPECT_EQ(commands.log.size(), 1);
}

}  // namespace
}  // namespace mp::test
