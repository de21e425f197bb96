// The built program on a private X screen with openbox, a tray host (trayer)
// and an empty or prepared home: the window it shows, the tray icon, the
// hotkeys, the alert window, and ending on SIGTERM with everything written.
// Screenshots go to the build folder.
#include "core/json/json.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "support/xvfb_session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

using namespace mp;
using namespace mp::test;

namespace {

const QString program = QStringLiteral(MP_TEST_BINARY_DIR "/runner/MirelPindle");
const QString grabber = QStringLiteral(MP_TEST_BINARY_DIR "/tests/screen_grab_child");

// The key code that types `keysym` on the server's keyboard, 0 when none.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
  xcb_keycode_t found = 0;
  for (int i = 0; i < total && !found; ++i)
    if (syms[i] == keysym) found = static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
  free(reply);
  return found;
}

class ProgramOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(program)) GTEST_SKIP() << "MirelPindle is not built";
    for (const char* tool : {"xdotool", "xwininfo", "trayer"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        GTEST_SKIP() << tool << " is not installed (scripts/setup)";
    const QString reason = _x.start(1280, 800);
    if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    _shots = QStringLiteral(MP_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(_shots);
    _env = _x.environment();
    const QString home = _home.path();
    _env.insert(QStringLiteral("HOME"), home);
    _env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    _env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    _env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    QDir(home).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    _env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: toasts and the keyring are absent, as on a bare desktop.
    _env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    _env.remove(QStringLiteral("QT_LOGGING_RULES"));
    _dataFolder = home + QStringLiteral("/.local/share/MirelPindle/Mirel Pindle/data");
  }

  void TearDown() override {
    stop();
    if (_tray.state() != QProcess::NotRunning) {
      _tray.kill();
      _tray.waitForFinished(2000);
    }
  }

  void startTrayHost() {
    _tray.setProcessEnvironment(_x.environment());
    _tray.start(QStringLiteral("trayer"), {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                                           "120", "--height", "32", "--SetDockType", "true"});
    ASSERT_TRUE(_tray.waitForStarted(5000));
    QTest::qWait(500);
  }

  void put(const QString& key, const Json& value) {
    QDir().mkpath(_dataFolder);
    QFile f(_dataFolder + QLatin1Char('/') + key + QStringLiteral(".json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(value.dump()));
  }
  Json document(const QString& key) {
    QFile f(_dataFolder + QLatin1Char('/') + key + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    return Json::parse(f.readAll().toStdString(), nullptr, false);
  }
  // A started program with no welcome items: the settings given and these reminders.
  void prepare(Settings settings, const QList<Reminder>& reminders) {
    // The voice pack would be fetched from the internet 20 s after start.
    settings.voicePackAuto = false;
    put(QStringLiteral("settings"), settings.toJson());
    Json list = Json::array();
    for (const Reminder& r : reminders) list.push_back(r.toJson());
    put(QStringLiteral("reminders"), list);
    put(QStringLiteral("alertstate"), Json{{"fired", Json::object()}});
  }

  void start() {
    _p.setProcessEnvironment(_env);
    _p.start(program, {});
    ASSERT_TRUE(_p.waitForStarted(5000));
  }
  int stop(int signal = SIGTERM) {
    if (_p.state() == QProcess::NotRunning) return _p.exitCode();
    ::kill(static_cast<pid_t>(_p.processId()), signal);
    if (!_p.waitForFinished(10000)) {
      _p.kill();
      _p.waitForFinished(2000);
      return -1;
    }
    return _p.exitStatus() == QProcess::NormalExit ? _p.exitCode() : -1;
  }
  QString errors() { return _err += QString::fromUtf8(_p.readAllStandardError()); }

  QString ourWindow() {
    return _x
        .run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Mirel Pindle$"})
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
  }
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
  bool settlesAt(const QRect& expected, int ms = 15000) {
    const bool settled = QTest::qWaitFor([&] { return geometry() == expected; }, ms);
    if (!settled) {
      const QRect g = geometry();
      ADD_FAILURE() << "window at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    }
    return settled;
  }
  QImage shot(const QString& name) {
    const QString path = _shots + QLatin1Char('/') + name;
    QFile::remove(path);
    QProcess grab;
    grab.setProcessEnvironment(_x.environment());
    grab.start(grabber, {path});
    grab.waitForFinished(10000);
    return QImage(path);
  }
  // The tray icon: the small window the tray host embedded at the screen's bottom.
  QPoint trayIcon() {
    const QString tree = _x.run(QStringLiteral("xwininfo"), {"-root", "-tree"});
    const QRegularExpression re(QStringLiteral("(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
    for (const QString& line : tree.split(QLatin1Char('\n'))) {
      const auto m = re.match(line);
      if (!m.hasMatch() || line.contains(QLatin1String("panel"))) continue;
      const int w = m.captured(1).toInt(), h = m.captured(2).toInt(), x = m.captured(3).toInt(),
                y = m.captured(4).toInt();
      if (y >= 768 && w >= 8 && w <= 40 && h >= 8 && h <= 40) return {x + w / 2, y + h / 2};
    }
    return {};
  }

  XvfbSession _x;
  QTemporaryDir _home;
  QProcessEnvironment _env;
  QString _dataFolder;
  QString _shots;
  QProcess _p;
  QProcess _tray;
  QString _err;
};

TEST_F(ProgramOnX, AnEmptyHomeShowsTheWidgetAndTheTrayIconOpensTheMainWindow) {
  startTrayHost();
  start();
  // The widget, 320 × 460, top right of 1280 × 800, 16 px in.
  ASSERT_TRUE(settlesAt(QRect(1280 - 320 - 16, 16, 320, 460)));
  QTest::qWait(800);
  const QImage widget = shot(QStringLiteral("program_first_start.png"));
  ASSERT_FALSE(widget.isNull());
  EXPECT_NE(widget.pixelColor(1100, 240), widget.pixelColor(400, 400)) << "the widget's card is drawn";

  QPoint icon;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(icon = trayIcon()).isNull(); }, 10000)) << "no tray icon embedded";
  _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "1"});
  // The main window: 72 % × 82 % of the work area, at least 900 × 620, centred.
  EXPECT_TRUE(QTest::qWaitFor([&] { return geometry().width() >= 900 && geometry().height() >= 620; }, 10000));
  QTest::qWait(800);
  shot(QStringLiteral("program_main_window.png"));
  EXPECT_EQ(stop(), 0);
  EXPECT_FALSE(errors().contains(QLatin1String("tray unavailable")));
}

TEST_F(ProgramOnX, AReminderDueSoonOpensTheAlertWindowAndSigtermKeepsItsHistory) {
  Settings settings;
  settings.alertPosition = AlertPosition::topRight;
  settings.startInWidget = true;
  prepare(settings, {Reminder{.title = QStringLiteral("Call the dentist"),
                              .due = Time::fromMs(QDateTime::currentMSecsSinceEpoch() + 20'000)}});
  start();
  ASSERT_TRUE(settlesAt(QRect(1280 - 320 - 16, 16, 320, 460)));
  // The alert window: 400 × 176 at the top right, 24 px in.
  ASSERT_TRUE(settlesAt(QRect(1280 - 400 - 24, 24, 400, 176), 40000));
  QTest::qWait(300);
  // Within the history's 2-second save delay.
  const int code = stop();
  EXPECT_EQ(code, 0);
  const Json history = document(QStringLiteral("history"));
  bool alerted = false;
  if (history.is_array())
    for (const Json& e : history) alerted = alerted || e.value("kind", "") == "alert";
  EXPECT_TRUE(alerted) << history.dump();
}

TEST_F(ProgramOnX, TheAlertWindowAfterItsFirstFrame) {
  Settings settings;
  settings.alertPosition = AlertPosition::topRight;
  prepare(settings, {Reminder{.title = QStringLiteral("Water the plants"),
                              .due = Time::fromMs(QDateTime::currentMSecsSinceEpoch() - 60'000)}});
  start();
  ASSERT_TRUE(settlesAt(QRect(1280 - 400 - 24, 24, 400, 176)));
  QTest::qWait(1000);
  const QImage alert = shot(QStringLiteral("program_alert_window.png"));
  EXPECT_FALSE(alert.isNull());
  EXPECT_EQ(stop(), 0);
}

// The lowest line of ink on the card in `box` (the card's background at its
// bottom margin), and where that line starts; null when the card is empty.
QPoint lowestInk(const QImage& image, const QRect& box) {
  const QColor background = image.pixelColor(box.left() + box.width() / 2, box.bottom() - 4);
  auto ink = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
               std::abs(c.blue() - background.blue()) > 90;
  };
  for (int y = box.bottom() - 6; y > box.top(); --y)
    for (int x = box.left() + 6; x < box.right() - 6; ++x)
      if (ink(x, y)) return {x, y};
  return {};
}

TEST_F(ProgramOnX, APreparedHomesCardAndItsMoreToDosOpenTheMainWindow) {
  Settings settings;
  settings.startInWidget = true;
  QList<Reminder> todos;
  for (const char* title : {"Book the car service", "Sort the photos", "Buy a new kettle", "Fix the shelf",
                            "Cancel the gym", "Read the lease", "Back up the laptop"})
    todos.append(Reminder{.title = QString::fromUtf8(title)});
  prepare(settings, todos);
  start();
  const QRect card(1280 - 320 - 16, 16, 320, 460);
  ASSERT_TRUE(settlesAt(card));
  QTest::qWait(800);
  const QImage screen = shot(QStringLiteral("program_widget_card.png"));
  ASSERT_FALSE(screen.isNull());
  // Below six to-dos, "+1 more to-dos" is the card's last line.
  const QPoint more = lowestInk(screen, card);
  ASSERT_FALSE(more.isNull()) << "the card shows nothing";
  _x.run(QStringLiteral("xdotool"),
         {"mousemove", QString::number(more.x() + 12), QString::number(more.y() - 5), "click", "1"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return geometry().width() >= 900 && geometry().height() >= 620; }, 10000))
      << "the main window did not open";
  EXPECT_EQ(stop(), 0);
}

TEST_F(ProgramOnX, DismissAllInTheAlertWindowClearsBothAlerts) {
  Settings settings;
  settings.alertPosition = AlertPosition::topRight;
  settings.startInWidget = true;
  const qint64 past = QDateTime::currentMSecsSinceEpoch() - 60'000;
  prepare(settings, {Reminder{.title = QStringLiteral("One"), .due = Time::fromMs(past)},
                     Reminder{.title = QStringLiteral("Two"), .due = Time::fromMs(past)}});
  start();
  const QRect window(1280 - 400 - 24, 24, 400, 176);
  ASSERT_TRUE(settlesAt(window));
  QTest::qWait(800);
  shot(QStringLiteral("program_alert_window_two.png"));
  // "Dismiss all" ends the title row, at the card's top right.
  _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(window.right() - 12 - 40),
                                     QString::number(window.top() + 8 + 12), "click", "1"});
  EXPECT_TRUE(settlesAt(QRect(1280 - 320 - 16, 16, 320, 460)));
  EXPECT_EQ(stop(), 0);
  const Json history = document(QStringLiteral("history"));
  int cleared = 0;
  if (history.is_array())
    for (const Json& e : history) cleared += e.value("kind", "") == "cleared";
  EXPECT_EQ(cleared, 2) << history.dump();
}

class HotkeysOnX : public ProgramOnX, public ::testing::WithParamInterface<bool> {};

TEST_P(HotkeysOnX, CtrlAltMDismissesTwoActiveAlerts) {
  const bool numLock = GetParam();
  Settings settings;
  settings.alertPosition = AlertPosition::topRight;
  settings.startInWidget = true;
  const qint64 past = QDateTime::currentMSecsSinceEpoch() - 60'000;
  prepare(settings, {Reminder{.title = QStringLiteral("One"), .due = Time::fromMs(past)},
                     Reminder{.title = QStringLiteral("Two"), .due = Time::fromMs(past)}});
  if (numLock) _x.run(QStringLiteral("xdotool"), {"key", "Num_Lock"});
  start();
  ASSERT_TRUE(settlesAt(QRect(1280 - 400 - 24, 24, 400, 176)));
  QTest::qWait(500);
  _x.run(QStringLiteral("xdotool"), {"key", "ctrl+alt+m"});
  EXPECT_TRUE(settlesAt(QRect(1280 - 320 - 16, 16, 320, 460)));
  EXPECT_EQ(stop(), 0);
  const Json history = document(QStringLiteral("history"));
  int cleared = 0;
  if (history.is_array())
    for (const Json& e : history) cleared += e.value("kind", "") == "cleared";
  EXPECT_EQ(cleared, 2) << history.dump();
  if (numLock) _x.run(QStringLiteral("xdotool"), {"key", "Num_Lock"});
}

INSTANTIATE_TEST_SUITE_P(NumLock, HotkeysOnX, ::testing::Bool());

TEST_F(ProgramOnX, AHotkeyHeldByAnotherProgramIsReportedOnceAndTheRestWork) {
  // Another program holds Ctrl+Alt+H.
  xcb_connection_t* other = xcb_connect(_x.display().toLocal8Bit().constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  const xcb_keycode_t h = keycodeOf(other, 'h');
  ASSERT_NE(h, 0);
  xcb_grab_key(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, h, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  xcb_flush(other);

  Settings settings;
  settings.alertPosition = AlertPosition::topRight;
  settings.startInWidget = true;
  prepare(settings, {Reminder{.title = QStringLiteral("One"),
                              .due = Time::fromMs(QDateTime::currentMSecsSinceEpoch() - 60'000)}});
  start();
  ASSERT_TRUE(settlesAt(QRect(1280 - 400 - 24, 24, 400, 176)));
  QTest::qWait(500);
  _x.run(QStringLiteral("xdotool"), {"key", "ctrl+alt+m"});
  EXPECT_TRUE(settlesAt(QRect(1280 - 320 - 16, 16, 320, 460)));
  EXPECT_EQ(stop(), 0);
  xcb_disconnect(other);
  EXPECT_EQ(errors().count(QStringLiteral("hotkey failed: ")), 1) << errors().toStdString();
  EXPECT_TRUE(errors().contains(QStringLiteral("hotkey failed: Ctrl+Alt+H")));
}

TEST_F(ProgramOnX, HotkeysOffLeaveEveryKeyFree) {
  Settings settings;
  settings.hotkeysEnabled = false;
  settings.startInWidget = true;
  prepare(settings, {});
  start();
  ASSERT_TRUE(settlesAt(QRect(1280 - 320 - 16, 16, 320, 460)));
  // A grab of the same chord by another program succeeds only while the program holds none.
  xcb_connection_t* other = xcb_connect(_x.display().toLocal8Bit().constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  for (xcb_keysym_t letter = 'a'; letter <= 'z'; ++letter) {
    const xcb_keycode_t key = keycodeOf(other, letter);
    ASSERT_NE(key, 0);
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, key, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr) << "Ctrl+Alt+" << char(letter) << " is held";
    free(error);
  }
  xcb_disconnect(other);
  EXPECT_EQ(stop(), 0);
}

}  // namespace
