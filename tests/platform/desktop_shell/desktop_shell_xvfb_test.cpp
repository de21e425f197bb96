// The shell in its own process on Xvfb with openbox: placement, the taskbar
// and above states as the window manager sees them (xprop), click-through
// (xdotool) and the alert window. Screenshots go to the build folder.
#include "support/xvfb_session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

using namespace mp::test;

namespace {

const QString childProgram = QStringLiteral(MP_TEST_BINARY_DIR "/tests/desktop_shell_child");

// One started copy of the child, read line by line.
class Child {
 public:
  explicit Child(const QProcessEnvironment& env, const QStringList& arguments = {}) {
    QProcessEnvironment e = env;
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    _p.setProcessEnvironment(e);
    _p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _p.start(childProgram, arguments);
  }
  ~Child() {
    _p.closeWriteChannel();
    if (!_p.waitForFinished(3000)) {
      _p.kill();
      _p.waitForFinished(1000);
    }
  }
  // Waits until `line` was printed more than `seen` times.
  bool waitFor(const QString& line, int ms = XvfbSession::kDeadlineMs, int seen = 0) {
    return QTest::qWaitFor(
        [&] {
          while (_p.canReadLine()) _lines << QString::fromUtf8(_p.readLine()).trimmed();
          return _lines.count(line) > seen;
        },
        ms);
  }
  bool send(const QString& command) {
    const QString answer = QStringLiteral("ok ") + command.section(QLatin1Char(' '), 0, 0);
    const int seen = _lines.count(answer);
    _p.write((command + QLatin1Char('\n')).toUtf8());
    return waitFor(answer, XvfbSession::kDeadlineMs, seen);
  }
  QStringList lines() const { return _lines; }

 private:
  QProcess _p;
  QStringList _lines;
};

class ShellOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(childProgram)) GTEST_SKIP() << "desktop_shell_child is not built";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    const QString reason = _x.start(1280, 800, manager());
    if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    _shots = QStringLiteral(MP_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(_shots);
  }

  // Our visible window; Qt replaces the native window at flag changes, so it is looked up each time.
  QString ourWindow() {
    return _x
        .run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^Mirel Pindle$")})
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
  }
  // The window's outer rectangle on the root window.
  QRect geometry() {
    const QString id = ourWindow();
    if (id.isEmpty()) return {};
    const QString out = _x.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    auto value = [&](const char* key) {
      const QRegularExpression re(QString::fromLatin1(key) + QStringLiteral(":\\s+(-?\\d+)"));
      return re.match(out).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
  }
  QString state() {
    const QString id = ourWindow();
    return id.isEmpty() ? QString() : _x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
  }
  bool settlesAt(const QRect& expected) {
    const bool settled = QTest::qWaitFor([&] { return geometry() == expected; }, XvfbSession::kDeadlineMs);
    if (!settled) ADD_FAILURE() << "window at " << geometry().x() << "," << geometry().y() << " " << geometry().width() << "x" << geometry().height();
    return settled;
  }
  bool stateSettles(const char* atom, bool present) {
    return QTest::qWaitFor([&] { return state().contains(QLatin1String(atom)) == present; }, XvfbSession::kDeadlineMs);
  }
  // Once the window shows its first frame after its last re-creation: more than one colour inside it.
  QImage shot(Child& child, const QString& name) {
    const QString path = _shots + QLatin1Char('/') + name;
    QImage image;
    const bool drawn = QTest::qWaitFor(
        [&] {
          QFile::remove(path);
          if (!child.send(QStringLiteral("shot ") + path)) return false;
          image = QImage(path);
          const QRect window = geometry().intersected(image.rect());
          if (window.isEmpty()) return false;
          const QColor first = image.pixelColor(window.topLeft() + QPoint(window.width() / 2, window.height() / 2));
          for (int y = window.top(); y <= window.bottom(); y += 7)
            for (int x = window.left(); x <= window.right(); x += 7)
              if (image.pixelColor(x, y) != first) return true;
          return false;
        },
        XvfbSession::kDeadlineMs);
    EXPECT_TRUE(drawn) << name.toStdString() << " never showed the window drawn";
    return image;
  }

  virtual XvfbSession::Manager manager() const { return XvfbSession::Manager::openbox; }

  XvfbSession _x;
  QString _shots;
};

// No window manager: the test moves the window's frame itself.
class ShellInAFrameOfTheTests : public ShellOnX {
 protected:
  XvfbSession::Manager manager() const override { return XvfbSession::Manager::none; }
};

TEST_F(ShellOnX, TheOverlayWidgetSitsTopRightAboveAndOutOfTheTaskbar) {
  Child shell(_x.environment());
  ASSERT_TRUE(shell.waitFor(QStringLiteral("ready")));
  ASSERT_TRUE(shell.send(QStringLiteral(R"(set {"widgetMode":"overlay","overlayClickThrough":true})")));
  ASSERT_TRUE(shell.send(QStringLiteral("start autostart")));
  EXPECT_TRUE(settlesAt(QRect(1280 - 320 - 16, 16, 320, 460)));
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_SKIP_TASKBAR", true)) << state().toStdString();
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_ABOVE", true)) << state().toStdString();
  const QImage image = shot(shell, QStringLiteral("shell_overlay_widget.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_NE(image.pixelColor(1280 - 16 - 160, 16 + 230), image.pixelColor(100, 600)) << "the widget is drawn";

  // The main window: centred, in the taskbar, no longer above.
  ASSERT_TRUE(shell.send(QStringLiteral("app")));
  EXPECT_TRUE(settlesAt(QRect(179, 72, 922, 656)));
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_SKIP_TASKBAR", false)) << state().toStdString();
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_ABOVE", false)) << state().toStdString();
  shot(shell, QStringLiteral("shell_main_window.png"));

  // Back to the widget: the taskbar state is re-applied after the flags changed.
  ASSERT_TRUE(shell.send(QStringLiteral("widget")));
  EXPECT_TRUE(settlesAt(QRect(944, 16, 320, 460)));
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_SKIP_TASKBAR", true)) << state().toStdString();
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_ABOVE", true)) << state().toStdString();
}

TEST_F(ShellOnX, AHeldFirstShowMapsTheWindowOnlyWhenReleased) {
  struct Case {
    const char* name;
    bool hiddenMeanwhile;
  };
  for (const Case c : {Case{"shown when released", false}, Case{"hidden meanwhile: stays hidden", true}}) {
    SCOPED_TRACE(c.name);
    Child shell(_x.environment());
    ASSERT_TRUE(shell.waitFor(QStringLiteral("ready")));
    ASSERT_TRUE(shell.send(QStringLiteral("hold")));
    ASSERT_TRUE(shell.send(QStringLiteral("start autostart")));
    // The shell sees the window it asked for; the screen does not yet.
    ASSERT_TRUE(shell.send(QStringLiteral("visible")));
    EXPECT_TRUE(shell.lines().contains(QStringLiteral("visible yes")));
    EXPECT_TRUE(ourWindow().isEmpty());
    if (c.hiddenMeanwhile) {
      ASSERT_TRUE(shell.send(QStringLiteral("hide")));
    }
    ASSERT_TRUE(shell.send(QStringLiteral("release")));
    if (c.hiddenMeanwhile) {
      EXPECT_TRUE(ourWindow().isEmpty());
      continue;
    }
    ASSERT_TRUE(settlesAt(QRect(944, 16, 320, 460)));
    shot(shell, QStringLiteral("held_first_show_released.png"));
  }
}

TEST_F(ShellOnX, TheDesktopStepsLockTheWidgetsSizeAndHideTheWindow) {
  Child shell(_x.environment());
  ASSERT_TRUE(shell.waitFor(QStringLiteral("ready")));
  ASSERT_TRUE(shell.send(QStringLiteral("start autostart")));
  ASSERT_TRUE(settlesAt(QRect(944, 16, 320, 460)));
  // The window's own limits: held at its size while locked.
  ASSERT_TRUE(shell.send(QStringLiteral("resizable 0")));
  ASSERT_TRUE(shell.send(QStringLiteral("limits")));
  EXPECT_TRUE(shell.lines().contains(QStringLiteral("limits 320x460 320x460 320"))) << shell.lines().join(' ').toStdString();
  ASSERT_TRUE(shell.send(QStringLiteral("resizable 1")));
  ASSERT_TRUE(shell.send(QStringLiteral("limits")));
  EXPECT_TRUE(shell.lines().contains(QStringLiteral("limits 240x160 16777215x16777215 16777215")))
      << shell.lines().join(' ').toStdString();

  ASSERT_TRUE(shell.send(QStringLiteral("hide")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ourWindow().isEmpty(); }, 10000));
}

TEST_F(ShellOnX, AClickOnAClickThroughOverlayReachesTheWindowBeneath) {
  Child beneath(_x.environment(), {QStringLiteral("beneath")});
  ASSERT_TRUE(beneath.waitFor(QStringLiteral("ready")));
  Child shell(_x.environment());
  ASSERT_TRUE(shell.waitFor(QStringLiteral("ready")));
  ASSERT_TRUE(shell.send(QStringLiteral(R"(set {"widgetMode":"overlay","overlayClickThrough":true})")));
  ASSERT_TRUE(shell.send(QStringLiteral("start autostart")));
  ASSERT_TRUE(settlesAt(QRect(944, 16, 320, 460)));
  shot(shell, QStringLiteral("shell_click_through.png"));

  _x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("200"),
                                     QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_TRUE(beneath.waitFor(QStringLiteral("pressed"))) << "the click did not pass through";

  // Interactive: the overlay takes the click itself.
  ASSERT_TRUE(shell.send(QStringLiteral("toggle")));
  QTest::qWait(300);
  const int before = beneath.lines().count(QStringLiteral("pressed"));
  _x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("210"),
                                     QStringLiteral("click"), QStringLiteral("1")});
  QTest::qWait(500);
  beneath.waitFor(QStringLiteral("never"), 10);
  EXPECT_EQ(beneath.lines().count(QStringLiteral("pressed")), before);
}

TEST_F(ShellOnX, ATestAlertOpensTheAlertWindowAndTheWidgetComesBack) {
  Child shell(_x.environment());
  ASSERT_TRUE(shell.waitFor(QStringLiteral("ready")));
  ASSERT_TRUE(shell.send(QStringLiteral(R"(set {"widgetMode":"sticky"})")));
  ASSERT_TRUE(shell.send(QStringLiteral("start autostart")));
  ASSERT_TRUE(settlesAt(QRect(944, 16, 320, 460)));

  ASSERT_TRUE(shell.send(QStringLiteral("alert takeover")));
  EXPECT_TRUE(settlesAt(QRect(380, 230, 520, 340)));
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_ABOVE", true)) << state().toStdString();
  shot(shell, QStringLiteral("shell_alert_window.png"));

  ASSERT_TRUE(shell.send(QStringLiteral("restore")));
  EXPECT_TRUE(settlesAt(QRect(944, 16, 320, 460)));
  EXPECT_TRUE(stateSettles("_NET_WM_STATE_ABOVE", false)) << "sticky, not on top";
}

}  // namespace

// A reparenting window manager can place its frame after the window has read its
// own position (still the frame's first place) and, the window ending where it
// asked to be, send it no ConfigureNotify: Qt then kept the wrong place, menus
// opened and handle drags moved the window from there. Played here step by step.
TEST_F(ShellInAFrameOfTheTests, TheWindowKnowsWhereItStandsAfterItsFrameMovesWithoutTellingIt) {
  Child shell(_x.environment());
  ASSERT_TRUE(shell.waitFor(QStringLiteral("ready")));
  ASSERT_TRUE(shell.send(QStringLiteral("start autostart")));
  ASSERT_TRUE(settlesAt(QRect(944, 16, 320, 460)));
  auto at = [&](const char* expected) {
    const QString line = QStringLiteral("at ") + QLatin1String(expected);
    return QTest::qWaitFor([&] { return shell.send(QStringLiteral("where")) && shell.lines().contains(line); },
                           XvfbSession::kDeadlineMs);
  };
  ASSERT_TRUE(at("944,16")) << shell.lines().join(QLatin1Char('|')).toStdString();

  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(_x.display().toLatin1().constData(), nullptr), &xcb_disconnect);
  xcb_connection_t* c = connection.get();
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const auto window = xcb_window_t(ourWindow().toUInt());
  ASSERT_NE(window, 0u);
  // The frame at its first place, the top left; the window goes in it.
  const xcb_window_t frame = xcb_generate_id(c);
  const std::uint32_t overrideRedirect = 1;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, screen->root, 0, 0, 320, 460, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  xcb_map_window(c, frame);
  xcb_reparent_window(c, window, frame, 1, 1);
  // A ConfigureNotify the window reads while its frame is still there.
  const std::uint32_t corner[] = {0, 0};
  xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, corner);
  xcb_flush(c);
  ASSERT_TRUE(at("0,0")) << shell.lines().join(QLatin1Char('|')).toStdString();

  // The frame is placed, and nothing is sent to the window.
  const std::uint32_t place[] = {500, 300};
  xcb_configure_window(c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(c);
  EXPECT_TRUE(at("500,300")) << shell.lines().join(QLatin1Char('|')).toStdString();
}
