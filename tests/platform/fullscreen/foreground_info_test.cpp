/*
 * Tests the full-screen check in two layers: the rectangle rules alone, then foregroundInfo()
 * against a real X server. For the second, the fixture starts Xvfb, then openbox, and opens its
 * own xcb connection to the same display. Tests bring a window to the front and ask the window
 * manager to make it full screen; since such requests take effect later, the outcome is polled
 * with waitFor(). The process id handed to foregroundInfo() decides which windows are our own and
 * do not count.
 */
#include "platform/fullscreen/foreground_info.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>
#include <functional>

#include <unistd.h>

using namespace mp;

namespace {

TEST(FullScreenRule, AWindowMustCoverItsMonitorOnEverySide) {
  const QRect monitor(0, 0, 1920, 1080);
  EXPECT_TRUE(coversMonitor(QRect(0, 0, 1920, 1080), monitor));
  // Spans -8 to 1928 across and -8 to 1088 down, so each edge lies 8 pixels outside the monitor.
  EXPECT_TRUE(coversMonitor(QRect(-8, -8, 1936, 1096), monitor)) << "larger on every side";
  EXPECT_FALSE(coversMonitor(QRect(1, 0, 1919, 1080), monitor)) << "one pixel short on the left";
  EXPECT_FALSE(coversMonitor(QRect(0, 1, 1920, 1079), monitor));
  EXPECT_FALSE(coversMonitor(QRect(0, 0, 1919, 1080), monitor));
  EXPECT_FALSE(coversMonitor(QRect(0, 0, 1920, 1079), monitor));
  // Reaches 4500 on the right, but its bottom is at -500 + 1000 = 500, well above 1080. Area alone
  // must not decide.
  EXPECT_FALSE(coversMonitor(QRect(-500, -500, 5000, 1000), monitor)) << "large but short at the bottom";
}

TEST(FullScreenRule, TheMonitorIsTheOneOverlappedMostElseTheNearest) {
  const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  EXPECT_EQ(nearestMonitor(QRect(1920, 0, 1280, 1024), two), two[1]);
  // The window runs from 1800 to 2200, with 120 columns on the first monitor and 280 on the
  // second.
  EXPECT_EQ(nearestMonitor(QRect(1800, 0, 400, 300), two), two[1]) << "more of it on the second";
  EXPECT_EQ(nearestMonitor(QRect(100, 2000, 50, 50), two), two[0]) << "below both, nearer the first";
  // The second monitor ends at 1920 + 1280 = 3200, so the window touches neither and lies 200
  // pixels to its right.
  EXPECT_EQ(nearestMonitor(QRect(3400, 10, 50, 50), two), two[1]);
  EXPECT_TRUE(nearestMonitor(QRect(0, 0, 10, 10), {}).isNull());
}

// A real X server with a window manager, as the desktop has.
class ForegroundOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    const QString xmessage = QStandardPaths::findExecutable("xmessage");
    if (xvfb.isEmpty() || openbox.isEmpty() || xmessage.isEmpty())
      GTEST_SKIP() << "Xvfb, openbox or xmessage is not installed";
    // With -displayfd, Xvfb picks a free display number itself and writes it to standard output
    // once it is ready, so runs side by side do not collide and the wait below doubles as a
    // readiness check.
    _xvfb.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (!_xvfb.waitForReadyRead(60000)) GTEST_SKIP() << "Xvfb did not start";
    _display = ":" + QString::fromLatin1(_xvfb.readAllStandardOutput()).trimmed();
    _env = QProcessEnvironment::systemEnvironment();
    _env.insert("DISPLAY", _display);
    _wm.setProcessEnvironment(_env);
    _wm.start(openbox, {});
    _c = xcb_connect(_display.toLatin1().constData(), nullptr);
    // xcb_connect does not return null on failure; the error has to be asked for.
    ASSERT_FALSE(xcb_connection_has_error(_c));
    _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
    // Not the supporting-window check, which openbox sets before it takes windows: a
    // window mapped in between is never managed and never comes to the front. Its theme comes after.
    if (!waitFor([&] { return hasProperty(_root, "_OB_THEME"); }))
      GTEST_SKIP() << "openbox did not take the screen";
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when the connection may not have been opened.
    if (_c) xcb_disconnect(_c);
    // The clients are stopped before the X server they depend on.
    for (QProcess* p : {&_helper, &_wm, &_xvfb}) {
      p->terminate();
      p->waitForFinished(3000);
    }
  }

  // Generous: on a machine busy with other work the window manager can take many seconds.
  static bool waitFor(const std::function<bool()>& condition, int ms = 60000) {
    return QTest::qWaitFor(condition, ms);
  }
  xcb_atom_t atom(const char* name) {
    // The 0 means that an unknown name is created, so an atom can be asked for before openbox has
    // used it.
    auto* reply = xcb_intern_atom_reply(_c, xcb_intern_atom(_c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
  }
  bool hasProperty(xcb_window_t window, const char* name) {
    auto* reply = xcb_get_property_reply(_c, xcb_get_property(_c, 0, window, atom(name), XCB_ATOM_ANY, 0, 1), nullptr);
    // A missing property still gets a reply, but one with type none. The value itself is not
    // needed.
    const bool has = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return has;
  }
  xcb_window_t activeWindow() {
    auto* reply = xcb_get_property_reply(
        _c, xcb_get_property(_c, 0, _root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = XCB_WINDOW_NONE;
    // Exactly one 32-bit window id is expected; a missing property has length 0 and leaves w as
    // none.
    if (reply && xcb_get_property_value_length(reply) == 4) w = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return w;
  }
  // Asks the window manager, as a program would, to change a window.
  void ask(xcb_window_t window, const char* message, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(message);
    std::memcpy(event.data.data32, data.data(), sizeof(event.data.data32));
    // The message goes to the root window with the substructure masks, because that is where a
    // window manager listens for requests about other programs' windows.
    xcb_send_event(_c, 0, _root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(_c);
  }
  // The first 1 means add, not toggle, so repeating the request does no harm; the later 1 marks it
  // as coming from an application.
  void makeFullScreen(xcb_window_t window) { ask(window, "_NET_WM_STATE", {1, atom("_NET_WM_STATE_FULLSCREEN"), 0, 1, 0}); }
  void activate(xcb_window_t window) { ask(window, "_NET_ACTIVE_WINDOW", {1, XCB_CURRENT_TIME, 0, 0, 0}); }
  bool fullscreenInFront() { return foregroundInfo(_c, 0, ::getpid()).fullscreen; }

  // Starts another program's small window and waits until it is in front.
  xcb_window_t startHelperWindow() {
    _helper.setProcessEnvironment(_env);
    _helper.start(QStandardPaths::findExecutable("xmessage"), {"-geometry", "300x120+40+40", "helper window"});
    xcb_window_t w = XCB_WINDOW_NONE;
    // Whatever becomes active is taken to be the helper, as nothing else is in front on this
    // display. After a timeout w is still none, which the caller must check.
    waitFor([&] {
      w = activeWindow();
      return w != XCB_WINDOW_NONE;
    });
    return w;
  }

  QProcess _xvfb, _wm, _helper;
  QProcessEnvironment _env;
  QString _display;
  xcb_connection_t* _c = nullptr;
  xcb_window_t _root = XCB_WINDOW_NONE;
};

TEST_F(ForegroundOnX, AnotherProgramsFullScreenWindowCountsAndANormalOneDoesNot) {
  EXPECT_FALSE(fullscreenInFront()) << "nothing in front";
  const xcb_window_t helper = startHelperWindow();
  ASSERT_NE(helper, XCB_WINDOW_NONE) << "the helper window did not come to the front";
  EXPECT_FALSE(fullscreenInFront());
  makeFullScreen(helper);
  EXPECT_TRUE(waitFor([&] { return fullscreenInFront(); })) << "a full-screen window of another program";
}

TEST_F(ForegroundOnX, OurOwnFullScreenWindowNeverCounts) {
  const xcb_window_t own = xcb_generate_id(_c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_c)).data;
  xcb_create_window(_c, XCB_COPY_FROM_PARENT, own, _root, 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  // A bare xcb window carries no process id, so it is set by hand before the window is mapped.
  const uint32_t pid = uint32_t(::getpid());
  xcb_change_property(_c, XCB_PROP_MODE_REPLACE, own, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_map_window(_c, own);
  xcb_flush(_c);
  // The window manager takes the window a moment after it is mapped and ignores requests about it until
  // then: they are repeated (both are idempotent) until it is in front.
  const bool inFront = waitFor([&] {
    activate(own);
    makeFullScreen(own);
    return activeWindow() == own;
  });
  ASSERT_TRUE(inFront) << std::hex << activeWindow() << " " << own;
  // Passing a different process id makes the same window count as foreign. This proves that it is
  // already full screen, so the false result below can only come from ownership.
  EXPECT_TRUE(waitFor([&] { return foregroundInfo(_c, 0, ::getpid() + 1).fullscreen; }))
      << "the window does cover the screen";
  EXPECT_FALSE(fullscreenInFront()) << "but it is ours";
}

}  // namespace
