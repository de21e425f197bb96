// The built program on a private X screen with openbox, a tray host (trayer)
// and an empty or prepared home: the window it shows, the tray icon, the
// hotkeys, the alert window, and ending on SIGTERM with everything written.
// Screenshots go to the build folder.
// Each test is a CTest entry of its own: they mostly wait on the program.
// test-entries: each
#include "core/email/email_account.h"
#include "core/email/email_item.h"
#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/phone/phone_item.h"
#include "core/records/calendar_event.h"
#include "core/records/calendar_source.h"
#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "core/shopping/shop_item.h"
#include "support/fakes/fake_ai_provider.h"
#include "support/logind_mock.h"
#include "support/account_server.h"
#include "support/fakes/fake_browser.h"
#include "support/qstring_printer.h"
#include "support/scripted_phone.h"
#include "support/task_probe.h"
#include "support/xvfb_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
#include <functional>
#include <optional>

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
    ASSERT_TRUE(_tray.waitForStarted(XvfbSession::kDeadlineMs));
    // Its panel is up: the tray it hosts is there for the program to find.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return _x.run(QStringLiteral("xwininfo"), {"-root", "-tree"}).contains(QLatin1String("panel")); },
        XvfbSession::kDeadlineMs))
        << "trayer showed no panel";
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

  void start(const QString& executable = program) {
    _p.setProcessEnvironment(_env);
    _p.start(executable, {});
    ASSERT_TRUE(_p.waitForStarted(XvfbSession::kDeadlineMs));
  }
  int stop(int signal = SIGTERM) {
    if (_p.state() == QProcess::NotRunning) return _p.exitCode();
    ::kill(static_cast<pid_t>(_p.processId()), signal);
    if (!_p.waitForFinished(XvfbSession::kDeadlineMs)) {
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
  bool settlesAt(const QRect& expected, int ms = XvfbSession::kDeadlineMs) {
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
    grab.waitForFinished(XvfbSession::kDeadlineMs);
    return QImage(path);
  }
  // A screenshot once `drawn` holds for it: windows draw their first frame a moment after they are placed.
  QImage shotOnce(const QString& name, const std::function<bool(const QImage&)>& drawn) {
    QImage image;
    const bool seen = QTest::qWaitFor(
        [&] {
          image = shot(name);
          return !image.isNull() && drawn(image);
        },
        XvfbSession::kDeadlineMs);
    EXPECT_TRUE(seen) << name.toStdString() << " never showed the window drawn";
    return image;
  }
  // Whether Ctrl+Alt and the key are grabbed: another client's grab of them fails.
  bool chordHeld(xcb_keysym_t keysym) {
    xcb_connection_t* c = xcb_connect(_x.display().toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_keycode_t key = keycodeOf(c, keysym);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, key, XCB_GRAB_MODE_ASYNC,
                                XCB_GRAB_MODE_ASYNC));
    const bool held = error != nullptr;
    free(error);
    xcb_disconnect(c);  // lets go of a grab it made
    return held;
  }
  bool waitUntilHeld(xcb_keysym_t keysym) {
    const bool held = QTest::qWaitFor([&] { return chordHeld(keysym); }, XvfbSession::kDeadlineMs);
    EXPECT_TRUE(held) << "Ctrl+Alt+" << char(keysym) << " was never grabbed";
    return held;
  }
  // A click at `at` from the top left of `window`, then a moment for what it opens to settle.
  void clickIn(const QRect& window, QPoint at, int settleMs = 700) {
    at += window.topLeft();
    _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    QTest::qWait(settleMs);
  }
  // Clicks `at` in `window`, waits until the screen inside `watch` (from the
  // window's top left; the whole window when empty) differs from before the
  // click, then lets what changed settle. False when nothing changed.
  bool clickUntilChanged(const QRect& window, QPoint at, QRect watch = {}, int settleMs = 300) {
    const QRect area = (watch.isNull() ? QRect(QPoint(), window.size()) : watch).translated(window.topLeft());
    // Named after the test: tests of this file run side by side into one folder.
    const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const QImage before = shot(QStringLiteral("program_before_click_%1.png").arg(test)).copy(area);
    clickIn(window, at, 0);
    const bool changed = QTest::qWaitFor(
        [&] {
          const QImage now = shot(QStringLiteral("program_after_click_%1.png").arg(test));
          return !now.isNull() && now.copy(area) != before;
        },
        XvfbSession::kDeadlineMs);
    QTest::qWait(settleMs);
    return changed;
  }
  // Default settings but the main window shown first, holding `reminders`.
  void prepareMainWindowFirst(const QList<Reminder>& reminders = {}) {
    Settings settings;
    settings.startInWidget = false;
    prepare(settings, reminders);
  }
  // Starts the program; false when its main window never showed at its first size.
  bool startMainWindow() {
    start();
    return QTest::qWaitFor([&] { return geometry().width() >= 900 && geometry().height() >= 620; }, 15000);
  }
  // Starts the program; its main window at its first size, settled; null when it never showed.
  QRect startAtFirstSize() {
    if (!startMainWindow()) return {};
    QTest::qWait(800);
    return geometry();
  }
  // Starts the program; its main window, once shown, made `size` (wide enough
  // for the side bar, say); null when it never showed.
  QRect startResized(QSize size) {
    if (!startMainWindow()) return {};
    _x.run(QStringLiteral("xdotool"), {"windowsize", ourWindow(), QString::number(size.width()),
                                       QString::number(size.height())});
    if (!QTest::qWaitFor([&] { return geometry().size() == size; }, XvfbSession::kDeadlineMs)) return {};
    QTest::qWait(800);
    return geometry();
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

  // A browser stand-in first on the program's PATH: it notes each address it is
  // asked to open, for openedAddress(). Qt splits the browser's command line at
  // spaces, so its folder has none.
  void useBrowserStandIn() {
    _browser.emplace(QDir::tempPath() + QStringLiteral("/mp-browser-XXXXXX"));
    ASSERT_TRUE(_browser->isValid());
    QFile script(_browser->path() + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened-addresses\"\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    _env.insert(QStringLiteral("PATH"), _browser->path() + QLatin1Char(':') + _env.value(QStringLiteral("PATH")));
  }
  // The `index`-th address the browser stand-in was asked to open, once it was; empty if never.
  QString openedAddress(int index) {
    QString address;
    const bool seen = QTest::qWaitFor(
        [&] {
          QFile f(_home.path() + QStringLiteral("/opened-addresses"));
          if (!f.open(QIODevice::ReadOnly)) return false;
          const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
          if (lines.size() > index) address = lines[index].trimmed();
          return !address.isEmpty();
        },
        XvfbSession::kDeadlineMs);
    EXPECT_TRUE(seen) << "no browser was asked to open address " << index << ": " << errors().toStdString();
    return address;
  }

  XvfbSession _x;
  QTemporaryDir _home;
  std::optional<QTemporaryDir> _browser;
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
  const QImage widget = shotOnce(QStringLiteral("program_first_start.png"), [](const QImage& image) {
    return image.pixelColor(1100, 240) != image.pixelColor(400, 400);
  });
  ASSERT_FALSE(widget.isNull());
  EXPECT_NE(widget.pixelColor(1100, 240), widget.pixelColor(400, 400)) << "the widget's card is drawn";

  QPoint icon;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(icon = trayIcon()).isNull(); }, XvfbSession::kDeadlineMs))
      << "no tray icon embedded";
  _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "1"});
  // The main window: 72 % × 82 % of the work area, at least 900 × 620, centred.
  EXPECT_TRUE(QTest::qWaitFor([&] { return geometry().width() >= 900 && geometry().height() >= 620; },
                              XvfbSession::kDeadlineMs));
  const QPoint middle = geometry().center();
  shotOnce(QStringLiteral("program_main_window.png"),
           [&](const QImage& image) { return image.pixelColor(middle) != image.pixelColor(2, 2); });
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
  ASSERT_TRUE(settlesAt(QRect(1280 - 400 - 24, 24, 400, 176)));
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
  const QImage alert = shotOnce(QStringLiteral("program_alert_window.png"), [](const QImage& image) {
    return image.pixelColor(1280 - 24 - 200, 24 + 88) != image.pixelColor(100, 600);
  });
  EXPECT_FALSE(alert.isNull());
  EXPECT_EQ(stop(), 0);
}

// Every file under `folder`, relative to it, but the runtime folder's.
QStringList filesUnder(const QString& folder) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = QDir(folder).relativeFilePath(it.next());
    if (!file.startsWith(QLatin1String("run/"))) found.append(file);
  }
  return found;
}

TEST_F(ProgramOnX, AStartThatCannotLoadSaysWhyEndsWithAFailureAndWritesNothing) {
  // The data folder's parent is a file: nothing can be loaded or made there.
  const QString home = _home.path();
  QDir(home).mkpath(QStringLiteral(".local"));
  QFile blocker(home + QStringLiteral("/.local/share"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const bool display : {true, false}) {
    SCOPED_TRACE(display ? "with a display" : "offscreen");
    _err.clear();
    _env.insert(QStringLiteral("QT_QPA_PLATFORM"), display ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    start();
    if (display) {
      QString box;
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            box = _x.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Mirel Pindle could not start$"})
                      .section(QLatin1Char('\n'), 0, 0)
                      .trimmed();
            return !box.isEmpty();
          },
          30000))
          << "no message box; " << errors().toStdString();
      shot(QStringLiteral("program_start_failed.png"));
      _x.run(QStringLiteral("xdotool"), {"windowactivate", "--sync", box});
      _x.run(QStringLiteral("xdotool"), {"key", "--window", box, "Escape"});
    }
    ASSERT_TRUE(_p.waitForFinished(30000)) << "still running; " << errors().toStdString();
    EXPECT_EQ(_p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(_p.exitCode(), 1);
    EXPECT_TRUE(errors().contains(QLatin1String("start-up: load state failed: Not a directory\n")))
        << errors().toStdString();
    EXPECT_FALSE(errors().contains(QLatin1String("start-up: desktop shell"))) << errors().toStdString();
    EXPECT_EQ(filesUnder(home), QStringList{QStringLiteral(".local/share")});
  }
}

TEST_F(ProgramOnX, TheAutostartEntryStartsTheCurrentVersionNotThisOne) {
  // The self-updating layout: <root>/versions/<v>/ and <root>/current linking to it.
  QTemporaryDir install;
  const QString root = install.path() + QStringLiteral("/app");
  const QString version = root + QStringLiteral("/versions/9.9.9");
  ASSERT_TRUE(QDir().mkpath(version));
  const QDir built(QFileInfo(program).path());
  for (const QString& entry : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (entry == QLatin1String("MirelPindle"))
      ASSERT_TRUE(QFile::copy(built.filePath(entry), version + QStringLiteral("/MirelPindle")));
    else
      ASSERT_TRUE(QFile::link(built.filePath(entry), version + QLatin1Char('/') + entry));
  }
  ASSERT_TRUE(QFile::link(QStringLiteral("versions/9.9.9"), root + QStringLiteral("/current")));

  start(version + QStringLiteral("/MirelPindle"));
  const QString entry = _home.path() + QStringLiteral("/.config/autostart/mirel-pindle.desktop");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(entry).size() > 0; }, XvfbSession::kDeadlineMs))
      << errors().toStdString();
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  const QRegularExpressionMatch exec = QRegularExpression(QStringLiteral("(?m)^Exec=(.*)$")).match(text);
  ASSERT_TRUE(exec.hasMatch()) << text.toStdString();
  EXPECT_TRUE(exec.captured(1).contains(root + QStringLiteral("/current/MirelPindle"))) << text.toStdString();
  EXPECT_FALSE(exec.captured(1).contains(QLatin1String("/versions/"))) << text.toStdString();
  EXPECT_EQ(stop(), 0);
}

// The main window's rail (at its first size): the add button's centre, from the window's top left.
constexpr QPoint kNewButton(38, 62);

// The form over `window` (a dialog: inset 24, at most 620 × 820, centred), from the window's top left.
QRect formIn(const QRect& window) {
  const int w = std::min(620, window.width() - 48), h = std::min(820, window.height() - 48);
  return {QPoint((window.width() - w) / 2, (window.height() - h) / 2), QSize(w, h)};
}
// The form's Save, at its bottom right.
QPoint saveOf(const QRect& form) { return form.topLeft() + QPoint(form.width() - 16 - 40, form.height() - 12 - 18); }

TEST_F(ProgramOnX, ANewToDoSavedForTomorrowAtNineIsOnDiskAfterSigterm) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  shot(QStringLiteral("program_editor_0_main.png"));
  // New → "To-do / reminder", the menu's first entry.
  clickIn(window, kNewButton, 600);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "60", "Down", "Return"});
  QTest::qWait(800);
  // The new reminder's title has the focus.
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Book the car service"});
  // The form's "Tomorrow 9am" under "When", then its Save.
  const QRect form = formIn(window);
  clickIn(window, form.topLeft() + QPoint(177, 429), 600);
  shot(QStringLiteral("program_editor_1_filled.png"));
  clickIn(window, saveOf(form), 800);
  shot(QStringLiteral("program_editor_2_saved.png"));
  EXPECT_EQ(stop(), 0);
  const Json reminders = document(QStringLiteral("reminders"));
  ASSERT_TRUE(reminders.is_array()) << reminders.dump();
  ASSERT_EQ(reminders.size(), 1u) << reminders.dump();
  const Reminder saved = Reminder::fromJson(reminders[0]);
  EXPECT_EQ(saved.title, "Book the car service");
  ASSERT_TRUE(saved.due.has_value());
  EXPECT_EQ(saved.due->local(), QDateTime(QDate::currentDate().addDays(1), QTime(9, 0), Qt::LocalTime));
}

TEST_F(ProgramOnX, ACancelledNewReminderStoresNothing) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  clickIn(window, kNewButton, 600);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "60", "Down", "Return"});
  QTest::qWait(800);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Never mind"});
  _x.run(QStringLiteral("xdotool"), {"key", "Escape"});
  QTest::qWait(500);
  EXPECT_EQ(stop(), 0);
  const Json reminders = document(QStringLiteral("reminders"));
  EXPECT_TRUE(reminders.is_array() && reminders.empty()) << reminders.dump();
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

// A screenshot once the card in `box` shows ink whose lowest line stands where it stood in the shot
// before: a busy machine draws the card's first frames a while after it is placed.
QImage steadyCard(const std::function<QImage()>& shoot, const QRect& box) {
  QPoint last;
  QImage steady;
  const bool settled = QTest::qWaitFor(
      [&] {
        const QImage now = shoot();
        const QPoint lowest = now.isNull() ? QPoint() : lowestInk(now, box);
        if (!lowest.isNull() && lowest == last) steady = now;
        last = lowest;
        return !steady.isNull();
      },
      XvfbSession::kDeadlineMs);
  return settled ? steady : QImage();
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
  const QImage screen = steadyCard([&] { return shot(QStringLiteral("program_widget_card.png")); }, card);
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
  ASSERT_TRUE(waitUntilHeld('m'));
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
  ASSERT_TRUE(waitUntilHeld('m'));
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

// The main window made 1240 × 780, with the side bar: its items and what the
// History and Settings sections show first, from the window's top left.
constexpr QSize kSideBarWindow(1240, 780);
constexpr QPoint kSideHistory(83, 542);
constexpr QPoint kSideSettings(87, 640);
constexpr QPoint kHistorySearch(560, 108);
constexpr QPoint kHistoryMenu(1142, 64);
constexpr QPoint kClockSwitch(1166, 397);
constexpr QPoint kLightSegment(1067, 297);

TEST_F(ProgramOnX, HistorySearchedExportedToDownloadsThenClearedIsEmptyAfterSigterm) {
  prepareMainWindowFirst();
  Json entries = Json::array();
  for (const char* title : {"Buy milk", "Walk the dog", "Call the dentist"})
    entries.push_back(HistoryEntry{.kind = QStringLiteral("done"), .title = QString::fromUtf8(title)}.toJson());
  put(QStringLiteral("history"), entries);
  const QString downloads = _home.path() + QStringLiteral("/Downloads");
  ASSERT_TRUE(QDir().mkpath(downloads));
  const QRect window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  auto click = [&](QPoint at, int settleMs = 700) { clickIn(window, at, settleMs); };
  click(kSideHistory);
  click(kHistorySearch);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "milk"});
  QTest::qWait(400);
  shot(QStringLiteral("program_history_search.png"));

  // The menu's first entry exports; the file holds every entry, not only the matches.
  click(kHistoryMenu);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "80", "Down", "Return"});
  QStringList files;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        files = QDir(downloads).entryList({QStringLiteral("mirel-pindle-history-*.csv")}, QDir::Files);
        return !files.isEmpty();
      },
      XvfbSession::kDeadlineMs))
      << "no export in " << downloads.toStdString() << "; " << errors().toStdString();
  QFile csv(downloads + QLatin1Char('/') + files.first());
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray text = csv.readAll();
  for (const char* title : {"Buy milk", "Walk the dog", "Call the dentist"}) EXPECT_TRUE(text.contains(title)) << title;
  QTest::qWait(400);
  shot(QStringLiteral("program_history_exported.png"));

  // "Clear history…" ends the menu; the confirmation's default button is "Clear".
  click(kHistoryMenu);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "80", "Up", "Return"});
  QTest::qWait(800);
  shot(QStringLiteral("program_history_clear.png"));
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  QTest::qWait(600);
  EXPECT_EQ(stop(), 0);
  const Json history = document(QStringLiteral("history"));
  EXPECT_TRUE(history.is_array() && history.empty()) << history.dump();
}

TEST_F(ProgramOnX, TheClockAndLightThemeChosenInSettingsAreOnDiskAfterSigterm) {
  prepareMainWindowFirst();
  const QRect window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  auto click = [&](QPoint at, int settleMs = 700) { clickIn(window, at, settleMs); };
  click(kSideSettings);
  shot(QStringLiteral("program_settings_general.png"));
  click(kClockSwitch);
  click(kLightSegment);
  shot(QStringLiteral("program_settings_light.png"));
  EXPECT_EQ(stop(), 0);
  const Json stored = document(QStringLiteral("settings"));
  ASSERT_TRUE(stored.is_object()) << stored.dump();
  EXPECT_EQ(stored.value("use24h", false), true) << stored.dump();
  EXPECT_EQ(stored.value("themeMode", ""), "light") << stored.dump();
}

// The settings' "Alert profiles" row, its "New profile" button under the five
// built-in cards, the editor's name field, "Loud" chip and Save (the dialog
// centred over the window), the sixth card's Delete and the snack bar's Undo.
constexpr QPoint kSettingsProfiles(336, 350);
constexpr QPoint kNewProfile(572, 488);
constexpr QPoint kEditorName(605, 133);
constexpr QPoint kEditorLoud(694, 198);
constexpr QPoint kEditorSave(813, 632);
constexpr QPoint kSixthCardDelete(1186, 502);
constexpr QPoint kSnackUndo(815, 741);

TEST_F(ProgramOnX, ANewLoudProfileDeletedThenUndoneIsOnDiskAfterSigterm) {
  prepareMainWindowFirst();
  const QRect window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  // Each step waits for its click to show on screen before the next one: the
  // editor's caret blinks, so its steps watch the "Loud" chip or the sixth card.
  const QRect loudChip(kEditorLoud - QPoint(30, 10), QSize(60, 20));
  const QRect sixthCard(kSixthCardDelete - QPoint(120, 20), QSize(130, 40));
  ASSERT_TRUE(clickUntilChanged(window, kSideSettings)) << "Settings never opened";
  ASSERT_TRUE(clickUntilChanged(window, kSettingsProfiles)) << "the Alert profiles section never opened";
  ASSERT_TRUE(clickUntilChanged(window, kNewProfile, {}, 1000)) << "the profile editor never opened";
  clickIn(window, kEditorName, 300);
  _x.run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Night"});
  ASSERT_TRUE(clickUntilChanged(window, kEditorLoud, loudChip, 400)) << "Loud was never chosen";
  shot(QStringLiteral("program_profile_editor.png"));
  ASSERT_TRUE(clickUntilChanged(window, kEditorSave, loudChip, 1000)) << "the editor never closed";
  ASSERT_TRUE(clickUntilChanged(window, kSixthCardDelete, sixthCard, 700)) << "the new profile's card stayed";
  shot(QStringLiteral("program_profile_deleted.png"));
  ASSERT_TRUE(clickUntilChanged(window, kSnackUndo, sixthCard, 700)) << "Undo never brought the card back";
  shot(QStringLiteral("program_profile_undone.png"));
  EXPECT_EQ(stop(), 0);
  const Json profiles = document(QStringLiteral("profiles"));
  ASSERT_TRUE(profiles.is_array()) << profiles.dump();
  int nights = 0;
  for (const Json& p : profiles)
    if (p.value("name", "") == "Night") {
      ++nights;
      EXPECT_EQ(p.value("sound", ""), "alarm") << p.dump();
      EXPECT_EQ(p.value("intensity", ""), "loud") << p.dump();
      EXPECT_EQ(p.value("persistent", false), true) << p.dump();
    }
  EXPECT_EQ(nights, 1) << profiles.dump();
}


// The Reminders page at the main window's first size, from the window's top left:
// the rail's item, the sidebar's "Inbox" and "Work" rows, the quick-add field,
// the first row's middle and the snack bar's "Undo".
constexpr QPoint kRemindersItem(38, 178);
constexpr QPoint kInboxRow(180, 316);
constexpr QPoint kWorkListRow(180, 358);
constexpr QPoint kQuickAddField(520, 115);
constexpr QPoint kFirstRowMiddle(560, 163);
constexpr QPoint kUndoButton(656, 617);

// The Reminders page in the built program: pick a list in its sidebar, quick-add
// into it, swipe another row into the bin and take it back with Undo.
TEST_F(ProgramOnX, RemindersPageQuickAddsIntoAListAndUndoesASwipeIntoTheBin) {
  Reminder water;
  water.title = QStringLiteral("Water the plants");
  prepareMainWindowFirst({water});
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  auto click = [&](QPoint at) { clickIn(window, at, 500); };
  // The rail's "Reminders", then "Work" among the sidebar's lists.
  click(kRemindersItem);
  shot(QStringLiteral("program_reminders_0_page.png"));
  click(kWorkListRow);
  click(kQuickAddField);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Call Ann tomorrow 9am"});
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  QTest::qWait(600);
  shot(QStringLiteral("program_reminders_1_added.png"));
  // "Inbox", then the plants' row, its only one, dragged to the left.
  click(kInboxRow);
  const QPoint from = window.topLeft() + kFirstRowMiddle;
  _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
  for (int dx = 20; dx <= 240; dx += 20) {
    _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(from.x() - dx), QString::number(from.y())});
    QTest::qWait(20);
  }
  _x.run(QStringLiteral("xdotool"), {"mouseup", "1"});
  QTest::qWait(600);
  shot(QStringLiteral("program_reminders_2_swiped.png"));
  click(kUndoButton);
  shot(QStringLiteral("program_reminders_3_undone.png"));
  EXPECT_EQ(stop(), 0);
  const Json stored = document(QStringLiteral("reminders"));
  ASSERT_TRUE(stored.is_array()) << stored.dump();
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  QStringList live;
  for (const Json& j : stored) {
    const Reminder r = Reminder::fromJson(j);
    EXPECT_FALSE(r.deleted) << r.title.toStdString();
    live.append(r.title + QLatin1Char('@') + r.listId);
  }
  live.sort();
  EXPECT_EQ(live, (QStringList{QStringLiteral("Call Ann@work"), QStringLiteral("Water the plants@inbox")}));
}

// The main window at its first size, from its top left: the rail's Notes, and
// the Notes page's folder pane (the window is wider than 900), its Trash.
constexpr QPoint kNotesRail(37, 292);
constexpr QPoint kNotesTrash(180, 178);
// The bin's cards, in its grid: Restore of the second, Delete forever of the first.
constexpr QPoint kNotesSecondRestore(457, 508);
constexpr QPoint kNotesFirstDelete(542, 308);
// The question's "Delete forever", and the header's grid/list toggle.
constexpr QPoint kNotesConfirmDelete(555, 332);
constexpr QPoint kNotesViewToggle(843, 64);

TEST_F(ProgramOnX, TheNotesBinRestoresOneDeletesAnotherForGoodAndTheListViewIsKept) {
  prepareMainWindowFirst();
  Note kept{.title = "Shopping ideas", .body = "Bread, cheese"};
  Note a{.title = "Alpha plans", .body = "Back from the bin", .deleted = true};
  Note b{.title = "Beta draft", .body = "Gone for good", .deleted = true};
  a.updatedAt = a.createdAt - std::chrono::minutes(5);  // B first in the bin, A second
  put(QStringLiteral("notes"), Json::array({kept.toJson(), a.toJson(), b.toJson()}));
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  clickIn(window, kNotesRail);
  shot(QStringLiteral("program_notes_0.png"));
  clickIn(window, kNotesTrash);
  shot(QStringLiteral("program_notes_1_trash.png"));
  clickIn(window, kNotesSecondRestore);
  shot(QStringLiteral("program_notes_2_restored.png"));
  clickIn(window, kNotesFirstDelete);
  shot(QStringLiteral("program_notes_3_asked.png"));
  clickIn(window, kNotesConfirmDelete);
  clickIn(window, kNotesViewToggle);
  shot(QStringLiteral("program_notes_4_list.png"));
  EXPECT_EQ(stop(), 0);

  const Json notes = document(QStringLiteral("notes"));
  ASSERT_TRUE(notes.is_array()) << notes.dump();
  QStringList left;
  for (const Json& n : notes) {
    const Note note = Note::fromJson(n);
    left << note.title + (note.deleted ? QStringLiteral(" (bin)") : QString());
  }
  EXPECT_EQ(left, (QStringList{"Shopping ideas", "Alpha plans"}));
  const Json stored = document(QStringLiteral("settings"));
  ASSERT_TRUE(stored.is_object()) << stored.dump();
  EXPECT_FALSE(Settings::fromJson(stored).notesGrid);
}


TEST_F(ProgramOnX, QuickAddOnTodayThenTickingItsCircleIsOnDiskAfterSigterm) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  // The Today page's quick-add field, under the day card and the shortcut chips.
  clickIn(window, {421, 330}, 400);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Call Ann today 3pm"});
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  QTest::qWait(800);
  shot(QStringLiteral("program_today_1_added.png"));
  // Its circle: the first row of the "Today" card.
  clickIn(window, {125, 428}, 800);
  shot(QStringLiteral("program_today_2_ticked.png"));
  EXPECT_EQ(stop(), 0);
  const Json reminders = document(QStringLiteral("reminders"));
  ASSERT_TRUE(reminders.is_array()) << reminders.dump();
  ASSERT_EQ(reminders.size(), 1u) << reminders.dump();
  const Reminder saved = Reminder::fromJson(reminders[0]);
  EXPECT_EQ(saved.title, "Call Ann");
  ASSERT_TRUE(saved.due.has_value());
  EXPECT_EQ(saved.due->timeOfDay(), QTime(15, 0));
  EXPECT_TRUE(saved.done);
}


TEST_F(ProgramOnX, ANewMedicationWithTwoTimesIsTwoDoseRemindersOfOneGroup) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  // New → "Medication", the menu's fifth entry.
  clickIn(window, kNewButton, 600);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "60", "Down", "Down", "Down", "Down", "Down", "Return"});
  QTest::qWait(800);
  // The name has the focus; 08:00 is there already, "Midday 12 PM" is the first preset after
  // the dose, how, nine forms, seven schedules, the 08:00 chip and "Add a time".
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Metformin"});
  QStringList keys{"key", "--delay", "40"};
  for (int i = 0; i < 21; ++i) keys << QStringLiteral("Tab");
  keys << QStringLiteral("space");
  _x.run(QStringLiteral("xdotool"), keys);
  QTest::qWait(600);
  shot(QStringLiteral("program_medication_1_filled.png"));
  clickIn(window, saveOf(formIn(window)), 800);
  shot(QStringLiteral("program_medication_2_saved.png"));
  EXPECT_EQ(stop(), 0);
  const Json reminders = document(QStringLiteral("reminders"));
  ASSERT_TRUE(reminders.is_array()) << reminders.dump();
  ASSERT_EQ(reminders.size(), 2u) << reminders.dump();
  const Reminder morning = Reminder::fromJson(reminders[0]);
  const Reminder midday = Reminder::fromJson(reminders[1]);
  EXPECT_EQ(morning.title, "Metformin");
  EXPECT_EQ(morning.kind, ItemKind::medication);
  EXPECT_FALSE(morning.meta.value(u"med").isEmpty());
  EXPECT_EQ(morning.meta.value(u"med"), midday.meta.value(u"med"));
  EXPECT_FALSE(morning.meta.value(u"plan").isEmpty());
  ASSERT_TRUE(morning.due && midday.due);
  EXPECT_EQ(morning.due->timeOfDay(), QTime(8, 0));
  EXPECT_EQ(midday.due->timeOfDay(), QTime(12, 0));
}

// The widget's card at the screen's top right, and in it (from its top left)
// the circles of the "Today" section's first two rows and the undo bar's "Undo".
const QRect kWidgetCard(1280 - 320 - 16, 16, 320, 460);
constexpr QPoint kWidgetFirstCircle(18, 124);
constexpr QPoint kWidgetSecondCircle(18, 172);
constexpr QPoint kWidgetUndo(279, 433);
// The second row's title, and the undo bar's empty middle (light on the dark card).
constexpr QRect kWidgetSecondTitle(35, 165, 80, 15);
constexpr QRect kWidgetUndoBarMiddle(215, 424, 30, 18);

// How many pixels of the card's `box` (from its top left) are light.
int lightIn(const QImage& screen, const QRect& box) {
  int light = 0;
  const QRect onScreen = box.translated(kWidgetCard.topLeft());
  for (int y = onScreen.top(); y <= onScreen.bottom(); ++y)
    for (int x = onScreen.left(); x <= onScreen.right(); ++x)
      if (qGray(screen.pixel(x, y)) > 160) ++light;
  return light;
}

// The widget's undo bar in the built program: a reminder ticked on the card
// and taken back with "Undo" is stored open, the next one ticked is stored done.
TEST_F(ProgramOnX, TwoRemindersTickedOnTheWidgetWithAnUndoBetweenLeaveTheFirstOpen) {
  // Both due late today, so they are today's rows and neither alerts while the test runs.
  const QDateTime now = QDateTime::currentDateTime();
  if (now.time() >= QTime(23, 0)) GTEST_SKIP() << "too near midnight for reminders due later today";
  auto dueAt = [&](QTime at) { return Time::fromMs(QDateTime(now.date(), at).toMSecsSinceEpoch()); };
  Settings settings;
  settings.startInWidget = true;
  const Reminder first{.title = QStringLiteral("Water the plants"), .due = dueAt(QTime(23, 50))};
  const Reminder second{.title = QStringLiteral("Pay the rent"), .due = dueAt(QTime(23, 55))};
  prepare(settings, {first, second});
  start();
  ASSERT_TRUE(settlesAt(kWidgetCard));
  // The card as it shows once it has drawn: whether a second row and the undo bar show.
  auto cardShows = [&](const QString& name, bool secondRow, bool undoBar) {
    QImage screen;
    const bool seen = QTest::qWaitFor(
        [&] {
          screen = shot(name);
          return !screen.isNull() && (lightIn(screen, kWidgetSecondTitle) > 20) == secondRow &&
                 (lightIn(screen, kWidgetUndoBarMiddle) > kWidgetUndoBarMiddle.width() * 10) == undoBar;
        },
        XvfbSession::kDeadlineMs);
    return seen;
  };
  ASSERT_TRUE(cardShows(QStringLiteral("program_widget_undo_0.png"), true, false)) << "the two rows never showed";
  // The first row's circle: its reminder leaves the card and the bar offers to undo it.
  clickIn(kWidgetCard, kWidgetFirstCircle, 0);
  ASSERT_TRUE(cardShows(QStringLiteral("program_widget_undo_1_ticked.png"), false, true))
      << "ticking the first row offered no undo";
  clickIn(kWidgetCard, kWidgetUndo, 0);
  ASSERT_TRUE(cardShows(QStringLiteral("program_widget_undo_2_undone.png"), true, false))
      << "Undo did not bring the first row back";
  clickIn(kWidgetCard, kWidgetSecondCircle, 0);
  ASSERT_TRUE(cardShows(QStringLiteral("program_widget_undo_3_second.png"), false, true))
      << "ticking the second row offered no undo";
  EXPECT_EQ(stop(), 0);
  const Json stored = document(QStringLiteral("reminders"));
  ASSERT_TRUE(stored.is_array()) << stored.dump();
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  for (const Json& j : stored) {
    const Reminder r = Reminder::fromJson(j);
    EXPECT_EQ(r.done, r.id == second.id) << r.title.toStdString();
  }
}

// The add menu's routine entry, the sheet's "Weekly gym plan" and the gym
// dialog's "Add 3 gym days", all from the keyboard: the three weekly gym
// routines with their steps are on disk after SIGTERM.
TEST_F(ProgramOnX, TheDefaultGymPlanAddedFromTheAddMenuIsOnDiskAfterSigterm) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  // New → "Routine (morning, gym…)", the menu's fourth entry.
  clickIn(window, kNewButton, 600);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "60", "Down", "Down", "Down", "Down", "Return"});
  QTest::qWait(900);
  shot(QStringLiteral("program_gym_0_sheet.png"));
  // The sheet's first entry is the gym plan.
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "80", "Tab", "space"});
  QTest::qWait(900);
  shot(QStringLiteral("program_gym_1_dialog.png"));
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  const bool saved = QTest::qWaitFor(
      [&] {
        const Json stored = document(QStringLiteral("reminders"));
        return stored.is_array() && stored.size() == 3;
      },
      XvfbSession::kDeadlineMs);
  shot(QStringLiteral("program_gym_2_added.png"));
  EXPECT_TRUE(saved) << "the gym days were never saved";
  EXPECT_EQ(stop(), 0);
  const Json stored = document(QStringLiteral("reminders"));
  ASSERT_TRUE(stored.is_array()) << stored.dump();
  ASSERT_EQ(stored.size(), 3u) << stored.dump();
  QStringList titles;
  for (const Json& j : stored) {
    const Reminder r = Reminder::fromJson(j);
    titles << r.title;
    EXPECT_EQ(r.kind, ItemKind::routine);
    EXPECT_EQ(r.repeat.freq, RepeatFreq::weekly);
    EXPECT_EQ(r.meta.value(u"plan"), "Weekly gym");
    EXPECT_GE(r.subtasks.size(), 5) << r.title.toStdString();
    ASSERT_TRUE(r.due.has_value());
    EXPECT_EQ(r.due->timeOfDay(), QTime(17, 30));
  }
  titles.sort();
  EXPECT_EQ(titles, (QStringList{"Gym: Back + biceps", "Gym: Chest + triceps", "Gym: Legs + shoulders"}));
}

// The rail's Calendar at the main window's first size, from the window's top left.
constexpr QPoint kCalendarRail(38, 226);

// The centre of today's mark on the calendar grid: the filled circle in the
// accent colour, below the toolbar and right of the rail; null when not seen.
QPoint todayMarkIn(const QImage& screen, const QRect& window) {
  QRect found;
  for (int y = window.top() + 110; y < window.bottom(); ++y)
    for (int x = window.left() + 100; x < window.right(); ++x) {
      const QRgb p = screen.pixel(x, y);
      if (std::abs(qRed(p) - 0x6C) < 6 && std::abs(qGreen(p) - 0x8C) < 6 && std::abs(qBlue(p) - 0xFF) < 6)
        found |= QRect(x, y, 1, 1);
    }
  if (found.isNull() || found.width() > 40 || found.height() > 40) return {};
  return found.center() - window.topLeft();
}

TEST_F(ProgramOnX, ADateDoubleClickedOnTheCalendarTakesANewEventFromNineToTen) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(clickUntilChanged(window, kCalendarRail));
  QPoint today;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        today = todayMarkIn(shot(QStringLiteral("program_calendar_1_page.png")), window);
        return !today.isNull();
      },
      XvfbSession::kDeadlineMs))
      << "no today mark on the grid";
  const QPoint at = today + window.topLeft();
  _x.run(QStringLiteral("xdotool"),
         {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2", "--delay", "80", "1"});
  QTest::qWait(900);
  // The title has the focus in a new event.
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Dentist"});
  QTest::qWait(400);
  shot(QStringLiteral("program_calendar_2_dialog.png"));
  clickIn(window, saveOf(formIn(window)), 800);
  shot(QStringLiteral("program_calendar_3_saved.png"));
  EXPECT_EQ(stop(), 0);
  const Json events = document(QStringLiteral("events"));
  ASSERT_TRUE(events.is_array()) << events.dump();
  ASSERT_EQ(events.size(), 1u) << events.dump();
  const CalendarEvent saved = CalendarEvent::fromJson(events[0]);
  EXPECT_EQ(saved.title, "Dentist");
  EXPECT_EQ(saved.sourceId, "local");
  EXPECT_EQ(saved.start.timeOfDay(), QTime(9, 0));
  EXPECT_EQ(saved.end - saved.start, hours(1));
  EXPECT_EQ(saved.start.date(), QDate::currentDate());
}

// The main window at its first size, from its top left: the rail's "Pindle
// AI", the composer at the page's foot, and "Add" on the first card of the answer.
constexpr QPoint kAssistantRail(38, 520);
constexpr QPoint kAssistantComposer(420, 620);
constexpr QPoint kAssistantFirstAdd(726, 247);

TEST_F(ProgramOnX, AQuestionToALocalProviderProposesAReminderThatAddLeavesOnDisk) {
  FakeAiProvider fake(AiProvider::custom, QString());
  fake.replyText(QStringLiteral("Here you go.\n```actions\n"
                                R"([{"type":"reminder","title":"Buy stamps","kind":"task"}])"
                                "\n```"));
  Settings settings;
  settings.startInWidget = false;
  settings.aiDefault = AiProvider::custom;
  for (AiConfig& c : settings.aiConfigs)
    if (c.provider == AiProvider::custom) c = fake.config();
  prepare(settings, {});
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  clickIn(window, kAssistantRail, 500);
  shot(QStringLiteral("program_assistant_0_page.png"));
  clickIn(window, kAssistantComposer, 300);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Remind me to buy stamps"});
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.requests().isEmpty(); }, XvfbSession::kDeadlineMs))
      << errors().toStdString();
  EXPECT_TRUE(fake.faults().isEmpty()) << fake.faults().join("; ").toStdString();
  const Json body = Json::parse(fake.requests().first().body.toStdString(), nullptr, false);
  ASSERT_TRUE(body.is_object());
  EXPECT_EQ(body["model"], "llama3.1");
  const Json& messages = body["messages"];
  ASSERT_EQ(messages.size(), 2u) << body.dump();  // the instructions, then the question with its data
  EXPECT_EQ(messages[0]["role"], "system");
  EXPECT_EQ(messages[1]["role"], "user");
  EXPECT_TRUE(QString::fromStdString(messages[1]["content"].get<std::string>())
                  .startsWith(QStringLiteral("Remind me to buy stamps\n\n---\nMy data:\n")))
      << messages[1]["content"].dump();
  QTest::qWait(1200);
  shot(QStringLiteral("program_assistant_1_answer.png"));
  EXPECT_TRUE(clickUntilChanged(window, kAssistantFirstAdd));
  shot(QStringLiteral("program_assistant_2_added.png"));
  EXPECT_EQ(stop(), 0);
  const Json reminders = document(QStringLiteral("reminders"));
  ASSERT_TRUE(reminders.is_array()) << reminders.dump();
  ASSERT_EQ(reminders.size(), 1u) << reminders.dump();
  EXPECT_EQ(Reminder::fromJson(reminders[0]).title, "Buy stamps");
}

// The Notes page at the main window's first size: the header's New note and,
// in the open note beside the list, Close, Checklist item, the title, the body
// and the box of the first item under a body of one line.
constexpr QPoint kNotesNew(850, 64);
constexpr QPoint kNoteEditorTitle(661, 94);
constexpr QPoint kNoteEditorBody(681, 148);
constexpr QPoint kNoteEditorClose(632, 56);
constexpr QPoint kNoteEditorAddItem(783, 56);
constexpr QPoint kNoteEditorItemBox(640, 180);

TEST_F(ProgramOnX, ANewNoteWithATickedItemIsKeptAndOneClosedUntouchedIsNot) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  clickIn(window, kNotesRail);
  ASSERT_TRUE(clickUntilChanged(window, kNotesNew, {}, 600)) << "New note opened nothing";
  shot(QStringLiteral("program_note_editor_1_new.png"));
  clickIn(window, kNoteEditorTitle, 300);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Weekend"});
  clickIn(window, kNoteEditorBody, 300);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Pack early"});
  // A checklist item: it takes the focus; the text, then a tick in its box.
  clickIn(window, kNoteEditorAddItem, 500);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Tent"});
  QTest::qWait(400);
  shot(QStringLiteral("program_note_editor_2_typed.png"));
  clickIn(window, kNoteEditorItemBox, 600);
  shot(QStringLiteral("program_note_editor_3_ticked.png"));
  clickIn(window, kNoteEditorClose, 600);
  // A second note, closed as it opened.
  ASSERT_TRUE(clickUntilChanged(window, kNotesNew, {}, 600)) << "the second New note opened nothing";
  clickIn(window, kNoteEditorClose, 800);
  shot(QStringLiteral("program_note_editor_4_closed.png"));
  EXPECT_EQ(stop(), 0);

  const Json notes = document(QStringLiteral("notes"));
  ASSERT_TRUE(notes.is_array()) << notes.dump();
  ASSERT_EQ(notes.size(), 1u) << notes.dump();
  const Note saved = Note::fromJson(notes[0]);
  EXPECT_EQ(saved.title, "Weekend");
  EXPECT_EQ(saved.body, "Pack early");
  ASSERT_EQ(saved.checklist.size(), 1);
  EXPECT_EQ(saved.checklist[0].text, "Tent");
  EXPECT_TRUE(saved.checklist[0].done);
}


// The Shopping page at the main window's first size: the rail's entry, the add
// box, the circle of the second row and the trolley's Clear ticked.
constexpr QPoint kShoppingRail(38, 343);
constexpr QPoint kShoppingAddBox(421, 128);
constexpr QPoint kShoppingMilkCircle(157, 345);
constexpr QPoint kShoppingClearTicked(806, 318);

TEST_F(ProgramOnX, TwoThingsTypedOnShoppingThenTheTickedOneClearedLeaveTheOther) {
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  clickIn(window, kShoppingRail, 600);
  shot(QStringLiteral("program_shopping_0_page.png"));
  clickIn(window, kShoppingAddBox, 300);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "milk, 2 bread"});
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  QTest::qWait(800);
  shot(QStringLiteral("program_shopping_1_added.png"));
  ASSERT_TRUE(clickUntilChanged(window, kShoppingMilkCircle, {}, 1200));
  shot(QStringLiteral("program_shopping_2_ticked.png"));
  ASSERT_TRUE(clickUntilChanged(window, kShoppingClearTicked, {}, 600));
  shot(QStringLiteral("program_shopping_3_cleared.png"));
  EXPECT_EQ(stop(), 0);
  const Json shopping = document(QStringLiteral("shopping"));
  ASSERT_TRUE(shopping.is_object()) << shopping.dump();
  const Json& items = shopping["items"];
  ASSERT_EQ(items.size(), 1u) << items.dump();
  const ShopItem bread = ShopItem::fromJson(items[0]);
  EXPECT_EQ(bread.name, "Bread");
  EXPECT_EQ(bread.qty, "2");
  EXPECT_FALSE(bread.done);
}


// The Inbox page at the main window's first size: the rail's entry, the second
// and third rows; the row menu's Remove and Follow up, from where it opened.
constexpr QPoint kInboxRail(38, 406);
constexpr QPoint kInboxSecondRow(421, 217);
constexpr QPoint kInboxThirdRow(421, 277);
constexpr QPoint kMenuRemove(110, 89);
constexpr QPoint kMenuFollowUp(110, 156);

TEST_F(ProgramOnX, AMailFollowedUpIsAReminderAndOneRemovedThenUndoneStaysListed) {
  Settings settings;
  settings.startInWidget = false;
  prepare(settings, {});
  EmailAccount account;
  account.id = QStringLiteral("acct1");
  account.name = QStringLiteral("Work");
  account.address = QStringLiteral("ann@example.test");
  account.username = account.address;
  account.host = QStringLiteral("127.0.0.1");
  account.port = 1;
  Json messages = Json::array();
  const Time now = Time::fromDateTime(QDateTime::currentDateTime());
  const char* subjects[] = {"Invoice for March", "Team lunch on Friday", "Your parcel is on its way"};
  for (int i = 0; i < 3; ++i) {
    EmailItem m;
    m.accountId = account.id;
    m.uid = 101 + i;
    m.from = QStringLiteral("Sender %1").arg(i + 1);
    m.fromAddress = QStringLiteral("sender%1@example.test").arg(i + 1);
    m.subject = QString::fromUtf8(subjects[i]);
    m.date = now - minutes(30 * (i + 1));
    m.read = i != 0;
    m.messageId = QStringLiteral("<m%1@example.test>").arg(i + 1);
    messages.push_back(m.toJson());
  }
  put(QStringLiteral("email"),
      Json{{"accounts", Json::array({account.toJson()})}, {"messages", messages}, {"every", 0}, {"hidden", Json::array()}});
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  clickIn(window, kInboxRail, 600);
  shot(QStringLiteral("program_inbox_0_page.png"));
  // The row's menu opens at the pointer; its entries are picked by their place under it.
  auto menuOf = [&](QPoint row) {
    row += window.topLeft();
    _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(row.x()), QString::number(row.y()), "click", "3"});
    QTest::qWait(800);
  };
  menuOf(kInboxSecondRow);
  shot(QStringLiteral("program_inbox_1_menu.png"));
  clickIn(window, kInboxSecondRow + kMenuFollowUp, 800);
  shot(QStringLiteral("program_inbox_2_followed.png"));
  menuOf(kInboxThirdRow);
  clickIn(window, kInboxThirdRow + kMenuRemove, 800);
  shot(QStringLiteral("program_inbox_3_removed.png"));
  ASSERT_TRUE(clickUntilChanged(window, kUndoButton, {}, 600));
  shot(QStringLiteral("program_inbox_4_undone.png"));
  EXPECT_EQ(stop(), 0);

  const Json reminders = document(QStringLiteral("reminders"));
  ASSERT_TRUE(reminders.is_array()) << reminders.dump();
  ASSERT_EQ(reminders.size(), 1u) << reminders.dump();
  const Reminder followUp = Reminder::fromJson(reminders[0]);
  EXPECT_EQ(followUp.title, "Follow up: Team lunch on Friday");
  ASSERT_TRUE(followUp.due.has_value());
  EXPECT_EQ(followUp.due->local(), QDateTime(QDate::currentDate().addDays(1), QTime(9, 0), Qt::LocalTime));
  const Json email = document(QStringLiteral("email"));
  ASSERT_TRUE(email.is_object()) << email.dump();
  EXPECT_EQ(email["messages"].size(), 3u) << email.dump();
  EXPECT_TRUE(email["hidden"].empty()) << email.dump();
}


// The Phone page at the main window's first size: the rail's entry, the two
// cards of the first row and, from where it opened, the card menu's first entry.
constexpr QPoint kPhoneRail(38, 462);
constexpr QPoint kPhoneFirstCard(295, 378);
constexpr QPoint kPhoneSecondCard(703, 378);
constexpr QPoint kMenuFirstEntry(117, 24);

TEST_F(ProgramOnX, APhoneItemMadeATodoIsStoredAndOneDeletedInTheViewerGoesWithItsPicture) {
  Settings settings;
  settings.startInWidget = false;
  prepare(settings, {});
  const QString pictures = _dataFolder + QStringLiteral("/phone");
  ASSERT_TRUE(QDir().mkpath(pictures));
  const Time now = Time::fromDateTime(QDateTime::currentDateTime());
  Json items = Json::array();
  auto seed = [&](const char* id, const char* appName, const char* title, const char* text, QColor colour, int minutesAgo) {
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(colour);
    const QString file = QString::fromLatin1(id) + QStringLiteral(".jpg");
    ASSERT_TRUE(picture.save(pictures + QLatin1Char('/') + file, "JPG"));
    PhoneItem item{.id = QString::fromLatin1(id), .key = QString::fromLatin1(id), .app = QStringLiteral("com.example"),
                   .appName = QString::fromLatin1(appName), .title = QString::fromLatin1(title),
                   .text = QString::fromLatin1(text), .device = QStringLiteral("Pixel 8"),
                   .posted = now - minutes(minutesAgo), .received = now - minutes(minutesAgo),
                   .image = file, .imageKind = QStringLiteral("picture")};
    items.push_back(item.toJson());
  };
  seed("bellbellbell", "Doorbell", "Front Door", "Someone is at your Front Door.", QColor(70, 90, 120), 5);
  seed("camcamcamcam", "Garden Cam", "Person detected", "Back garden camera", QColor(60, 110, 70), 20);
  put(QStringLiteral("phone"), Json{{"phones", Json::array()}, {"items", items}});
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  shot(QStringLiteral("program_phone_00_today.png"));
  clickIn(window, kPhoneRail, 1500);
  shot(QStringLiteral("program_phone_0_page.png"));
  const QPoint bell = window.topLeft() + kPhoneFirstCard;
  _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(bell.x()), QString::number(bell.y()), "click", "3"});
  QTest::qWait(800);
  shot(QStringLiteral("program_phone_1_menu.png"));
  clickIn(window, kPhoneFirstCard + kMenuFirstEntry, 800);
  shot(QStringLiteral("program_phone_2_todo.png"));
  ASSERT_TRUE(clickUntilChanged(window, kPhoneSecondCard, {}, 800)) << "the card opened nothing";
  shot(QStringLiteral("program_phone_3_viewer.png"));
  _x.run(QStringLiteral("xdotool"), {"key", "Delete"});
  QTest::qWait(1000);
  shot(QStringLiteral("program_phone_4_deleted.png"));
  EXPECT_EQ(stop(), 0);

  const Json reminders = document(QStringLiteral("reminders"));
  ASSERT_TRUE(reminders.is_array()) << reminders.dump();
  ASSERT_EQ(reminders.size(), 1u) << reminders.dump();
  const Reminder todo = Reminder::fromJson(reminders[0]);
  EXPECT_EQ(todo.title, "Doorbell: Front Door");
  EXPECT_EQ(todo.meta.value(QStringLiteral("from")), "phone");
  const Json phone = document(QStringLiteral("phone"));
  ASSERT_TRUE(phone.is_object()) << phone.dump();
  ASSERT_EQ(phone["items"].size(), 1u) << phone.dump();
  EXPECT_EQ(PhoneItem::fromJson(phone["items"][0]).id, "bellbellbell");
  EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/bellbellbell.jpg")));
  EXPECT_FALSE(QFile::exists(pictures + QStringLiteral("/camcamcamcam.jpg"))) << "the deleted item's picture stays";
}


// The Devices page at the main window's first size: the rail's down cue and,
// the rail scrolled, its Devices; the sign-in button, the first card's Message,
// Rename of this computer, and the message dialog's Send.
constexpr QPoint kRailDownCue(38, 553);
constexpr QPoint kDevicesRail(38, 483);
constexpr QPoint kDevicesSignIn(201, 218);
constexpr QPoint kDevicesFirstMessage(258, 219);
constexpr QPoint kDevicesRename(857, 292);
constexpr QPoint kMessageSend(593, 369);

TEST_F(ProgramOnX, SignedInThroughTheBrowserAMessageReachesThePhoneAndTheNewNameIsStored) {
  const TestAccount ann{QStringLiteral("ann@example.org"), QStringLiteral("Ann"), QStringLiteral("correct horse battery")};
  AccountServer server({ann});
  if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
  useBrowserStandIn();
  Settings settings;
  settings.startInWidget = false;
  settings.syncServer = server.base();
  prepare(settings, {});
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  clickIn(window, kRailDownCue, 800);
  clickIn(window, kDevicesRail, 1000);
  shot(QStringLiteral("program_devices_0_page.png"));
  clickIn(window, kDevicesSignIn, 300);
  const QString address = openedAddress(0);
  ASSERT_TRUE(address.startsWith(server.base())) << address.toStdString();
  ASSERT_TRUE(server.approve(QUrl(address), ann));
  HttpClient http;
  ScriptedPhone phone(http, server.base(), server.signIn(ann, QStringLiteral("Pixel")), QStringLiteral("Pixel"));
  phone.hello();
  // Signed in, the page lists the phone once it asks for the devices again.
  const QRect cardArea(QPoint(93, 135), QSize(813, 120));
  const QImage before = shot(QStringLiteral("program_devices_0c_waiting.png")).copy(cardArea.translated(window.topLeft()));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = shot(QStringLiteral("program_devices_0d_waiting.png"));
        return !now.isNull() && now.copy(cardArea.translated(window.topLeft())) != before;
      },
      XvfbSession::kDeadlineMs));
  // Signed in, the card may first say "No other devices yet": the phone is listed once
  // something other than the page's background (below the cards) is under its Message
  // button, on two shots running.
  const QPoint message = kDevicesFirstMessage + window.topLeft();
  const QPoint background = QPoint(600, 600) + window.topLeft();
  int listedShots = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = shot(QStringLiteral("program_devices_1_signed_in.png"));
        const bool listed = !now.isNull() && now.pixel(message) != now.pixel(background);
        listedShots = listed ? listedShots + 1 : 0;
        return listedShots >= 2;
      },
      XvfbSession::kDeadlineMs))
      << "the phone was never listed";
  clickIn(window, kDevicesFirstMessage, 0);
  // The dialog is a window of its own: typing waits until it shows.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !_x.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Message to Pixel$"})
                    .trimmed()
                    .isEmpty();
      },
      XvfbSession::kDeadlineMs))
      << "Message opened nothing";
  QTest::qWait(500);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Dinner is ready"});
  QTest::qWait(300);
  shot(QStringLiteral("program_devices_2_message.png"));
  clickIn(window, kMessageSend, 300);
  QList<RemoteCommand> received;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(received = phone.take()).isEmpty(); }, XvfbSession::kDeadlineMs))
      << "the message never reached the phone";
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].action, "message");
  EXPECT_EQ(received[0].text, "Dinner is ready");
  shot(QStringLiteral("program_devices_3_sent.png"));
  clickIn(window, kDevicesRename, 0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !_x.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Name this device$"})
                    .trimmed()
                    .isEmpty();
      },
      XvfbSession::kDeadlineMs))
      << "Rename opened nothing";
  QTest::qWait(500);
  _x.run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Study PC"});
  QTest::qWait(300);
  shot(QStringLiteral("program_devices_4_rename.png"));
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  QTest::qWait(800);
  shot(QStringLiteral("program_devices_5_renamed.png"));
  EXPECT_EQ(stop(), 0);
  const Json settingsDoc = document(QStringLiteral("settings"));
  ASSERT_TRUE(settingsDoc.is_object());
  EXPECT_EQ(settingsDoc.value("remoteName", ""), "Study PC") << settingsDoc.dump();
}

TEST_F(ProgramOnX, AReminderEditedInPlaceOnTheWidgetIsOnDiskDueTomorrowAfterSigterm) {
  Settings settings;
  settings.startInWidget = true;
  // Late today, so nothing rings while the test runs.
  const QDate today = QDate::currentDate();
  const Time due = Time::fromLocal(today, QTime(23, 50));
  prepare(settings, {Reminder{.title = QStringLiteral("Call the bank"), .due = due}});
  start();
  const QRect card(1280 - 320 - 16, 16, 320, 460);
  ASSERT_TRUE(settlesAt(card));
  const QImage before = steadyCard([&] { return shot(QStringLiteral("program_inline_1_card.png")); }, card);
  ASSERT_FALSE(before.isNull());
  // The row's due line is the card's lowest ink; a right-click on the row opens its editor.
  const QPoint row = lowestInk(before, card);
  ASSERT_FALSE(row.isNull()) << "the card shows nothing";
  _x.run(QStringLiteral("xdotool"),
         {"mousemove", QString::number(card.left() + 60), QString::number(row.y() - 8), "click", "3"});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = shot(QStringLiteral("program_inline_2_editor.png"));
        return !now.isNull() && now.copy(card) != before.copy(card);
      },
      XvfbSession::kDeadlineMs))
      << "the right-click opened no editor";
  QTest::qWait(600);
  // The title is selected and has the focus: typing replaces it. Tab goes
  // through the chips: "No date", "Today", "Tomorrow".
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Pay the rent"});
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "80", "Tab", "Tab", "Tab", "space"});
  QTest::qWait(300);
  shot(QStringLiteral("program_inline_3_tomorrow.png"));
  // Back to the title, and Enter saves.
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "80", "shift+Tab", "shift+Tab", "shift+Tab", "Return"});
  QTest::qWait(800);
  shot(QStringLiteral("program_inline_4_saved.png"));
  EXPECT_EQ(stop(), 0);

  const Json stored = document(QStringLiteral("reminders"));
  ASSERT_TRUE(stored.is_array() && stored.size() == 1u) << stored.dump();
  const Reminder saved = Reminder::fromJson(stored[0]);
  EXPECT_EQ(saved.title, "Pay the rent");
  ASSERT_TRUE(saved.due.has_value());
  EXPECT_EQ(*saved.due, Time::fromLocal(today.addDays(1), QTime(23, 50))) << "tomorrow at the old time";
  EXPECT_FALSE(saved.allDay);
}

// The settings' "Phone notifications" row; in that section (signed out, so
// "Sign in with Google" stands under the first switch) "Show a sample card" and
// the switch "Clearing one here clears it on the phone too", with the places
// where "Clear all" appears and the switch's knob moves.
constexpr QPoint kSettingsPhone(336, 624);
constexpr QPoint kPhoneSampleCard(620, 333);
constexpr QPoint kPhoneClearSwitch(1166, 283);
constexpr QRect kPhoneClearAllPlace(725, 318, 90, 30);
constexpr QRect kPhoneClearSwitchPlace(1141, 268, 50, 30);

TEST_F(ProgramOnX, ASampleCardAndTheClearingSwitchOfThePhoneSectionAreOnDiskAfterSigterm) {
  Settings settings;
  settings.startInWidget = false;
  settings.phoneSpeak = false;
  prepare(settings, {});
  const QRect window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(clickUntilChanged(window, kSideSettings)) << "Settings never opened";
  ASSERT_TRUE(clickUntilChanged(window, kSettingsPhone)) << "the phone section never opened";
  shot(QStringLiteral("program_settings_phone.png"));
  ASSERT_TRUE(clickUntilChanged(window, kPhoneSampleCard, kPhoneClearAllPlace)) << "no sample card came";
  ASSERT_TRUE(clickUntilChanged(window, kPhoneClearSwitch, kPhoneClearSwitchPlace)) << "the switch never moved";
  shot(QStringLiteral("program_settings_phone_sample.png"));
  EXPECT_EQ(stop(), 0);

  const Json stored = document(QStringLiteral("settings"));
  ASSERT_TRUE(stored.is_object()) << stored.dump();
  EXPECT_EQ(stored.value("phoneClearOnPhone", true), false) << stored.dump();
  const Json phone = document(QStringLiteral("phone"));
  ASSERT_TRUE(phone.is_object()) << phone.dump();
  ASSERT_EQ(phone["items"].size(), 1u) << phone.dump();
  const Json& item = phone["items"][0];
  EXPECT_EQ(item.value("title", ""), "Front Door");
  EXPECT_EQ(item.value("imageKind", ""), "picture");
  ASSERT_TRUE(item["image"].is_string()) << item.dump();
  const QFileInfo picture(_dataFolder + QStringLiteral("/phone/") + QString::fromStdString(item["image"].get<std::string>()));
  EXPECT_EQ(picture.size(), 7016) << picture.filePath().toStdString();
}

// The widget's header at 320 wide: the add and options buttons and a point on
// the clock (the handle), from the card's top left.
constexpr QPoint kWidgetAdd(237, 22);
constexpr QPoint kWidgetOptions(295, 22);
constexpr QPoint kWidgetHandle(40, 22);

TEST_F(ProgramOnX, TheWidgetsAddButtonAddsAToDoAndItsHandleMovesTheWindowUntilLocked) {
  Settings settings;
  settings.startInWidget = true;
  prepare(settings, {});
  start();
  const QRect card(1280 - 320 - 16, 16, 320, 460);
  ASSERT_TRUE(settlesAt(card));
  shotOnce(QStringLiteral("program_widget_header_0.png"),
           [&](const QImage& image) { return image.pixelColor(card.center()) != image.pixelColor(400, 400); });

  // The add button's menu, its first entry "To-do / reminder": the panel opens under the header.
  ASSERT_TRUE(clickUntilChanged(card, kWidgetAdd, {}, 300)) << "the add menu did not open";
  const QRect below(0, 50, 320, 120);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "60", "Down", "Return"});
  const QImage before = shot(QStringLiteral("program_widget_header_1.png")).copy(below.translated(card.topLeft()));
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "Call Ann tomorrow 9am"});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = shot(QStringLiteral("program_widget_header_2_typed.png"));
        return !now.isNull() && now.copy(below.translated(card.topLeft())) != before;
      },
      XvfbSession::kDeadlineMs))
      << "the typing showed nowhere";
  const QImage typed = shot(QStringLiteral("program_widget_header_2_typed.png")).copy(below.translated(card.topLeft()));
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  // The panel closes: what it showed goes.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = shot(QStringLiteral("program_widget_header_3_added.png"));
        return !now.isNull() && now.copy(below.translated(card.topLeft())) != typed;
      },
      XvfbSession::kDeadlineMs));

  // Dragging the handle moves the window.
  auto drag = [&](QPoint from, QPoint by) {
    const QPoint at = from + geometry().topLeft();
    _x.run(QStringLiteral("xdotool"),
           {"mousemove", QString::number(at.x()), QString::number(at.y()), "mousedown", "1", "sleep", "0.2",
            "mousemove_relative", "--", QString::number(by.x() / 2), QString::number(by.y() / 2), "sleep", "0.2",
            "mousemove_relative", "--", QString::number(by.x() / 2), QString::number(by.y() / 2), "sleep", "0.2",
            "mouseup", "1"});
  };
  const QPoint first = geometry().topLeft();
  drag(kWidgetHandle, {-200, 120});
  ASSERT_TRUE(QTest::qWaitFor([&] { return geometry().topLeft() != first; }, XvfbSession::kDeadlineMs))
      << "the handle did not move the window";
  // Settled: the same place on several reads in a row.
  QPoint last;
  int same = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QPoint now = geometry().topLeft();
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 5;
      },
      XvfbSession::kDeadlineMs));
  const QRect moved = geometry();
  shot(QStringLiteral("program_widget_header_4_moved.png"));

  // Options → "Lock position & size", the fourteenth entry.
  ASSERT_TRUE(clickUntilChanged(moved, kWidgetOptions, {}, 300)) << "the options menu did not open";
  QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
  for (int i = 0; i < 14; ++i) keys << QStringLiteral("Down");
  keys << QStringLiteral("Return");
  _x.run(QStringLiteral("xdotool"), keys);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json s = document(QStringLiteral("settings"));
        return s.is_object() && s.value("widgetLocked", false);
      },
      XvfbSession::kDeadlineMs))
      << "the lock was not stored";
  drag(kWidgetHandle, {-200, 120});
  EXPECT_FALSE(QTest::qWaitFor([&] { return geometry().topLeft() != moved.topLeft(); }, 3000))
      << "a locked widget moved";
  shot(QStringLiteral("program_widget_header_5_locked.png"));

  EXPECT_EQ(stop(), 0);
  const Json reminders = document(QStringLiteral("reminders"));
  ASSERT_TRUE(reminders.is_array()) << reminders.dump();
  ASSERT_EQ(reminders.size(), 1u) << reminders.dump();
  const Reminder saved = Reminder::fromJson(reminders[0]);
  EXPECT_TRUE(saved.title.startsWith(QStringLiteral("Call Ann"))) << saved.title.toStdString();
  ASSERT_TRUE(saved.due.has_value());
  EXPECT_EQ(saved.due->local(), QDateTime(QDate::currentDate().addDays(1), QTime(9, 0), Qt::LocalTime));
}

// The power timer dialog (at its first size, "After a while"), from its top left.
constexpr QPoint kPowerDialogLock(60, 108);
constexpr QPoint kPowerDialogOwnMinutes(133, 231);
// "Start timer", from the dialog's bottom right.
constexpr QPoint kPowerDialogStartFromBottomRight(90, 35);

TEST_F(ProgramOnX, CtrlAltPLocksTheSessionAMinuteLaterThroughLogind) {
  // logind is python3-dbusmock's, on a bus of its own: never the machine's.
  LogindMock logind;
  if (!logind.error().isEmpty()) GTEST_SKIP() << logind.error().toStdString();
  _env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), logind.address());
  _env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("c2"));
  prepareMainWindowFirst();
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(waitUntilHeld('p'));
  _x.run(QStringLiteral("xdotool"), {"key", "ctrl+alt+p"});
  QString dialogId;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        dialogId = _x.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Power timer$"})
                       .section(QLatin1Char('\n'), 0, 0)
                       .trimmed();
        return !dialogId.isEmpty();
      },
      XvfbSession::kDeadlineMs))
      << "Ctrl+Alt+P opened no power timer; " << errors().toStdString();
  QTest::qWait(800);
  const QString info = _x.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), dialogId});
  auto value = [&](const char* key) {
    return QRegularExpression(QString::fromLatin1(key) + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
  };
  const QRect dialog(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
  shot(QStringLiteral("program_power_dialog.png"));
  clickIn(dialog, kPowerDialogLock, 400);
  clickIn(dialog, kPowerDialogOwnMinutes, 400);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "1"});
  QTest::qWait(400);
  shot(QStringLiteral("program_power_dialog_filled.png"));
  const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
  clickIn(dialog, QPoint(dialog.width(), dialog.height()) - kPowerDialogStartFromBottomRight, 400);

  // Stored at once (within the settings' save delay), a minute on.
  Json settings;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        settings = document(QStringLiteral("settings"));
        return settings.is_object() && settings.value("powerAt", 0LL) > 0;
      },
      XvfbSession::kDeadlineMs))
      << settings.dump() << errors().toStdString();
  EXPECT_EQ(settings.value("powerAction", ""), "lock");
  EXPECT_GE(settings.value("powerAt", 0LL), pressed + 50'000);
  EXPECT_LE(settings.value("powerAt", 0LL), pressed + 70'000);
  QTest::qWait(800);
  shot(QStringLiteral("program_power_countdown.png"));

  // The moment: the history entry, then logind asked to lock this session.
  EXPECT_TRUE(QTest::qWaitFor([&] { return logind.calls().contains(QLatin1String("LockSession \"c2\"")); }, 180000))
      << logind.calls().toStdString() << errors().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json history = document(QStringLiteral("history"));
        return history.dump().find("\"PC lock\"") != std::string::npos;
      },
      XvfbSession::kDeadlineMs))
      << document(QStringLiteral("history")).dump();
  EXPECT_EQ(document(QStringLiteral("settings")).value("powerAt", -1LL), 0);
  EXPECT_EQ(stop(), 0);
}

// The settings' "AI connections" row and, in that section, the Claude card's
// key field and the box around its head icon (from the window's top left).
constexpr QPoint kSettingsAi(336, 535);
constexpr QPoint kClaudeKeyField(760, 491);
constexpr QRect kClaudeHead(505, 420, 60, 55);

// Whether the saved-key tick (green) shows inside `box` of `window` on `image`.
bool savedTickIn(const QImage& image, const QRect& window, const QRect& box) {
  const QRect area = box.translated(window.topLeft()).intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (qAbs(c.red() - 0x3D) < 24 && qAbs(c.green() - 0xD6) < 24 && qAbs(c.blue() - 0x8C) < 24) return true;
    }
  return false;
}

TEST_F(ProgramOnX, AClaudeKeySavedInSettingsIsSavedAfterARestartAndInNoFileInTheClear) {
  const QString key = QStringLiteral("sk-ant-xvfb-5519-secret");
  prepareMainWindowFirst();
  QRect window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(clickUntilChanged(window, kSideSettings)) << "Settings never opened";
  ASSERT_TRUE(clickUntilChanged(window, kSettingsAi)) << "the AI connections section never opened";
  const QImage before = shot(QStringLiteral("program_settings_ai_1_no_key.png"));
  EXPECT_FALSE(savedTickIn(before, window, kClaudeHead));
  clickIn(window, kClaudeKeyField, 400);
  _x.run(QStringLiteral("xdotool"), {"type", "--delay", "20", key});
  _x.run(QStringLiteral("xdotool"), {"key", "Return"});
  const QString secretsFile = _dataFolder + QStringLiteral("/secrets.bin");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QFile f(secretsFile);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("ai:claude");
      },
      XvfbSession::kDeadlineMs))
      << "the key was never stored";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return savedTickIn(shot(QStringLiteral("program_settings_ai_2_saved.png")), window, kClaudeHead); },
      XvfbSession::kDeadlineMs))
      << "the Claude card never showed the key saved";
  EXPECT_EQ(stop(), 0);
  EXPECT_FALSE(errors().contains(key));

  window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(clickUntilChanged(window, kSideSettings)) << "Settings never opened after the restart";
  ASSERT_TRUE(clickUntilChanged(window, kSettingsAi)) << "the AI connections section never opened after the restart";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return savedTickIn(shot(QStringLiteral("program_settings_ai_3_restarted.png")), window, kClaudeHead); },
      XvfbSession::kDeadlineMs))
      << "after the restart the Claude card did not show the key saved";
  EXPECT_EQ(stop(), 0);
  EXPECT_FALSE(errors().contains(key));
  QDirIterator files(_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  int read = 0;
  while (files.hasNext()) {
    QFile f(files.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    ++read;
    EXPECT_FALSE(f.readAll().contains(key.toUtf8())) << f.fileName().toStdString();
  }
  EXPECT_GT(read, 0);
}

// The settings' "Narration & voices" and "Email" rows (under "Alert profiles"),
// the second natural voice's card ("Bella", locked until the pack is fetched,
// but choosable) and the first mail account's switch, from the window's top left.
constexpr QPoint kSettingsNarration(336, 394);
constexpr QPoint kSettingsEmail(336, 579);
constexpr QPoint kBellaCard(770, 600);
constexpr QPoint kFirstAccountSwitch(1138, 171);
// After 25 wheel steps down the narration section: its switch and "Every".
constexpr QPoint kNarrationSwitch(1166, 521);
constexpr QPoint kNarrationEvery(1135, 579);

TEST_F(ProgramOnX, AVoiceNarrationEveryHalfHourAndAMailAccountOffAreOnDiskAfterSigterm) {
  prepareMainWindowFirst();
  // An account whose checks fail at once: nothing listens on port 1 of loopback.
  EmailAccount account;
  account.id = QStringLiteral("a1");
  account.address = QStringLiteral("ann@example.test");
  account.host = QStringLiteral("127.0.0.1");
  account.port = 1;
  account.username = QStringLiteral("ann");
  put(QStringLiteral("email"), Json{{"accounts", Json::array({account.toJson()})}, {"every", 30}});
  const QRect window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(clickUntilChanged(window, kSideSettings)) << "Settings never opened";
  // The section's body, right of the settings' own list: it changes once the section is built.
  const QRect body(500, 40, 700, 300);
  ASSERT_TRUE(clickUntilChanged(window, kSettingsNarration, body, 1500)) << "the narration section never opened";
  shot(QStringLiteral("program_settings_narration.png"));
  ASSERT_TRUE(clickUntilChanged(window, kBellaCard, QRect(kBellaCard - QPoint(100, 30), QSize(200, 60)), 500))
      << "the card never showed chosen";
  // Down the section to "Every": the wheel over the body.
  _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(window.x() + 900), QString::number(window.y() + 400)});
  for (int i = 0; i < 25; ++i) _x.run(QStringLiteral("xdotool"), {"click", "5"});
  QTest::qWait(800);
  ASSERT_TRUE(clickUntilChanged(window, kNarrationSwitch, QRect(kNarrationSwitch - QPoint(30, 15), QSize(60, 30)), 500))
      << "the narration switch never moved";
  // The drop-down opens on "1 h"; two up is "30 min".
  clickIn(window, kNarrationEvery, 800);
  _x.run(QStringLiteral("xdotool"), {"key", "--delay", "120", "Up", "Up", "Return"});
  QTest::qWait(600);
  shot(QStringLiteral("program_settings_narration_every.png"));
  ASSERT_TRUE(clickUntilChanged(window, kSettingsEmail, body, 1500)) << "the email section never opened";
  shot(QStringLiteral("program_settings_email.png"));
  ASSERT_TRUE(clickUntilChanged(window, kFirstAccountSwitch,
                                QRect(kFirstAccountSwitch - QPoint(30, 15), QSize(60, 30)), 500))
      << "the account's switch never moved";
  shot(QStringLiteral("program_settings_email_off.png"));
  EXPECT_EQ(stop(), 0);
  const Json settings = document(QStringLiteral("settings"));
  ASSERT_TRUE(settings.is_object()) << settings.dump();
  EXPECT_EQ(settings.value("voiceKey", ""), "builtin:af_bella:") << settings.dump();
  EXPECT_EQ(settings.value("voiceName", ""), "Bella") << settings.dump();
  EXPECT_EQ(settings.value("narrationEnabled", false), true) << settings.dump();
  EXPECT_EQ(settings.value("narrationEvery", 0), 30) << settings.dump();
  const Json email = document(QStringLiteral("email"));
  ASSERT_TRUE(email.is_object() && email["accounts"].is_array() && email["accounts"].size() == 1) << email.dump();
  EXPECT_EQ(email["accounts"][0].value("enabled", true), false) << email.dump();
  EXPECT_EQ(email.value("every", 0), 30) << email.dump();
}

// The settings' section list scrolled to its end by the wheel, its "Hotkeys"
// and "Data & backup" rows, the Data rows "Export full backup" and "Restore
// from backup", the restore prompt's path field (centred over the window),
// the "Enable hotkeys" switch, and the right of the snack bar, from the
// window's top left.
constexpr QPoint kSettingsList(390, 500);
constexpr QPoint kSettingsHotkeys(390, 552);
constexpr QPoint kSettingsData(390, 695);
constexpr QPoint kExportBackup(860, 192);
constexpr QPoint kRestoreBackup(860, 310);
constexpr QPoint kRestorePathField(610, 347);
constexpr QPoint kHotkeysSwitch(1176, 125);
constexpr QRect kSnackArea(540, 714, 360, 50);

QString writtenText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_F(ProgramOnX, ABackupGoesToDownloadsAnotherAppsFileIsRefusedOursRestoresAndHotkeysOffFreeCtrlAltM) {
  Reminder water;
  water.title = QStringLiteral("Water the plants");
  prepareMainWindowFirst({water});
  const QString downloads = _home.path() + QStringLiteral("/Downloads");
  ASSERT_TRUE(QDir().mkpath(downloads));
  const QRect window = startResized(kSideBarWindow);
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(clickUntilChanged(window, kSideSettings)) << "Settings never opened";
  const QPoint list = window.topLeft() + kSettingsList;
  const QRect listArea(window.topLeft() + QPoint(240, 40), QSize(240, 720));
  const QImage unscrolled = shot(QStringLiteral("program_before_click.png")).copy(listArea);
  _x.run(QStringLiteral("xdotool"), {"mousemove", QString::number(list.x()), QString::number(list.y()), "click",
                                     "--repeat", "20", "--delay", "20", "5"});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = shot(QStringLiteral("program_after_click.png"));
        return !now.isNull() && now.copy(listArea) != unscrolled;
      },
      XvfbSession::kDeadlineMs))
      << "the section list never scrolled";
  QTest::qWait(600);
  shot(QStringLiteral("program_backup_1_list.png"));
  ASSERT_TRUE(clickUntilChanged(window, kSettingsData)) << "Data & backup never opened";
  shot(QStringLiteral("program_backup_2_data.png"));

  // Export: the whole app in one file in Downloads.
  auto backups = [&](const QString& pattern) {
    return QDir(downloads).entryList({pattern}, QDir::Files, QDir::Name);
  };
  // The snack bar's place while no snack bar shows.
  const QRect snack = kSnackArea.translated(window.topLeft());
  const QImage noSnack = shot(QStringLiteral("program_before_click.png")).copy(snack);
  auto snackShows = [&] {
    const QImage now = shot(QStringLiteral("program_after_click.png"));
    return !now.isNull() && now.copy(snack) != noSnack;
  };
  clickIn(window, kExportBackup, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !backups(QStringLiteral("MirelPindle-backup-*.json")).isEmpty(); },
                              XvfbSession::kDeadlineMs))
      << "no backup in " << downloads.toStdString() << "; " << errors().toStdString();
  const QString exported = downloads + QLatin1Char('/') + backups(QStringLiteral("MirelPindle-backup-*.json")).first();
  Json backup;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        backup = Json::parse(writtenText(exported).toStdString(), nullptr, false);
        return backup.is_object();
      },
      XvfbSession::kDeadlineMs));
  EXPECT_EQ(backup.value("app", ""), "Mirel Pindle");
  ASSERT_TRUE(backup.contains("reminders") && backup["reminders"].is_array()) << backup.dump();
  ASSERT_EQ(backup["reminders"].size(), 1u) << backup.dump();
  EXPECT_EQ(backup["reminders"][0].value("title", ""), "Water the plants");
  QTest::qWait(400);
  shot(QStringLiteral("program_backup_3_exported.png"));

  // Another app's file: refused before anything is copied or replaced.
  const Json remindersBefore = document(QStringLiteral("reminders"));
  const QString foreign = _home.path() + QStringLiteral("/other-app-backup.json");
  {
    Json other = backup;
    other["app"] = "Some Other Planner";
    other["reminders"][0]["title"] = "Not ours";
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(other.dump()));
  }
  // Types `path` into the restore prompt once the last snack bar is gone; true when a snack bar answered.
  auto restoreFrom = [&](const QString& path) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !snackShows(); }, XvfbSession::kDeadlineMs)) << "a snack bar stayed";
    if (!clickUntilChanged(window, kRestoreBackup, {}, 600)) return false;
    clickIn(window, kRestorePathField, 200);
    _x.run(QStringLiteral("xdotool"), {"type", "--delay", "10", path});
    shot(QStringLiteral("program_backup_prompt.png"));
    _x.run(QStringLiteral("xdotool"), {"key", "Return"});
    const bool answered = QTest::qWaitFor(snackShows, XvfbSession::kDeadlineMs);
    QTest::qWait(500);
    return answered;
  };
  ASSERT_TRUE(restoreFrom(foreign)) << "no word on another app's file";
  shot(QStringLiteral("program_backup_4_refused.png"));
  EXPECT_TRUE(backups(QStringLiteral("MirelPindle-before-restore-*.json")).isEmpty()) << "a copy was kept for nothing";
  EXPECT_EQ(document(QStringLiteral("reminders")), remindersBefore);

  // A backup of this app, its reminder renamed: restored, the data before it kept in Downloads.
  const QString renamed = _home.path() + QStringLiteral("/renamed-backup.json");
  {
    Json ours = backup;
    ours["reminders"][0]["title"] = "Water the garden";
    QFile f(renamed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(ours.dump()));
  }
  ASSERT_TRUE(restoreFrom(renamed)) << "no word on restoring this app's backup";
  shot(QStringLiteral("program_backup_5_restored.png"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !backups(QStringLiteral("MirelPindle-before-restore-*.json")).isEmpty(); },
      XvfbSession::kDeadlineMs))
      << "no copy of the data before the restore";
  const QString kept = downloads + QLatin1Char('/') + backups(QStringLiteral("MirelPindle-before-restore-*.json")).first();
  EXPECT_TRUE(QTest::qWaitFor([&] { return writtenText(kept).contains(QLatin1String("Water the plants")); },
                              XvfbSession::kDeadlineMs))
      << writtenText(kept).toStdString();
  auto remindersTitled = [&](const char* title) {
    const Json stored = document(QStringLiteral("reminders"));
    return stored.is_array() && stored.size() == 1 && stored[0].value("title", "") == title;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return remindersTitled("Water the garden"); }, XvfbSession::kDeadlineMs))
      << document(QStringLiteral("reminders")).dump();

  // "Enable hotkeys" off lets another client have Ctrl+Alt+M.
  ASSERT_TRUE(waitUntilHeld('m'));
  ASSERT_TRUE(clickUntilChanged(window, kSettingsHotkeys)) << "Hotkeys never opened";
  shot(QStringLiteral("program_hotkeys_1_on.png"));
  clickIn(window, kHotkeysSwitch, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !chordHeld('m'); }, XvfbSession::kDeadlineMs))
      << "Ctrl+Alt+M is still held with hotkeys off";
  QTest::qWait(300);
  shot(QStringLiteral("program_hotkeys_2_off.png"));
  EXPECT_EQ(stop(), 0);
  EXPECT_TRUE(remindersTitled("Water the garden")) << document(QStringLiteral("reminders")).dump();
  const Json settings = document(QStringLiteral("settings"));
  EXPECT_EQ(settings.value("hotkeysEnabled", true), false) << settings.dump();
}

// Google's stand-in runs as a child process: this executable links the
// program, whose LAN server and the account server's code must not meet in one.
const QString fakeGoogleChild = QStringLiteral(MP_TEST_BINARY_DIR "/server/tests/fake_google_child");

// The Devices page at the main window's first size: the rail's down cue, the
// rail scrolled, its Devices, and the page's sign-in button. Then the calendar
// page's Calendars, the calendars dialog's "Add from Google", and in that
// dialog the connect button, the line that says no account is connected yet
// and, once the account shows, Family's Add and the line under its name.
constexpr QPoint kGoogleRailDownCue(38, 553);
constexpr QPoint kGoogleDevicesRail(38, 483);
constexpr QPoint kGoogleDevicesSignIn(201, 218);
constexpr QPoint kGoogleRailUpCue(38, 110);
constexpr QPoint kCalendarsButton(743, 64);
constexpr QPoint kAddFromGoogle(254, 169);
constexpr QPoint kGoogleConnect(301, 360);
constexpr QRect kNoAccountYet(185, 318, 240, 16);
constexpr QPoint kFamilyAdd(674, 419);
constexpr QRect kFamilyLine(205, 418, 330, 16);

TEST_F(ProgramOnX, AGoogleCalendarAddedThroughTheBrowserIsAFeedWithItsEventsAfterSigterm) {
  if (!QFile::exists(fakeGoogleChild)) GTEST_SKIP() << "fake_google_child is not built";
  QTemporaryDir secrets;
  ASSERT_TRUE(secrets.isValid());
  QProcess google;
  google.start(fakeGoogleChild, {secrets.filePath(QStringLiteral("client-secret"))});
  QByteArray conf;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        while (google.canReadLine()) {
          const QByteArray line = google.readLine();
          if (line == "\n") return true;
          conf += line;
        }
        return false;
      },
      XvfbSession::kDeadlineMs))
      << "Google's stand-in did not start: " << google.readAllStandardError().toStdString();
  const TestAccount ann{QStringLiteral("ann@example.org"), QStringLiteral("Ann"), QStringLiteral("correct horse battery")};
  AccountServer server({ann}, QStringLiteral("sqlite"), conf);
  if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();

  // The browser: the test does what the person at it would.
  useBrowserStandIn();
  HttpClient http;
  FakeBrowser browser(http);

  Settings settings;
  settings.startInWidget = false;
  settings.syncServer = server.base();
  prepare(settings, {});
  const QRect window = startAtFirstSize();
  ASSERT_FALSE(window.isNull());

  // Signed in through the browser from the Devices page.
  clickIn(window, kGoogleRailDownCue, 800);
  clickIn(window, kGoogleDevicesRail, 1000);
  shot(QStringLiteral("program_google_0_devices.png"));
  clickIn(window, kGoogleDevicesSignIn, 300);
  const QString signInAddress = openedAddress(0);
  ASSERT_TRUE(signInAddress.startsWith(server.base())) << signInAddress.toStdString();
  browser.user = FakeBrowser::User{ann.email, ann.password};
  {
    TaskProbe<bool> signingIn(browser.open(QUrl(signInAddress)));
    ASSERT_TRUE(signingIn.wait(XvfbSession::kDeadlineMs));
    ASSERT_EQ(browser.formStatus, 200);
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QString::fromStdString(document(QStringLiteral("syncstate")).dump()).contains(ann.email); },
      XvfbSession::kDeadlineMs))
      << "the program never signed in: " << errors().toStdString();

  // The calendars dialog and its "Add from Google".
  clickIn(window, kGoogleRailUpCue, 800);
  shot(QStringLiteral("program_google_1_rail.png"));
  ASSERT_TRUE(clickUntilChanged(window, kCalendarRail, {}, 800));
  ASSERT_TRUE(clickUntilChanged(window, kCalendarsButton, {}, 800)) << "Calendars opened nothing";
  shot(QStringLiteral("program_google_2_calendars.png"));
  ASSERT_TRUE(clickUntilChanged(window, kAddFromGoogle, {}, 1500)) << "Add from Google opened nothing";
  // The dialog first lists the account's calendars behind a spinner, for as long as
  // that takes on a busy machine: Connect is there once the line above it shows.
  shotOnce(QStringLiteral("program_google_3_dialog.png"), [&](const QImage& image) {
    const QImage line = image.copy(kNoAccountYet.translated(window.topLeft()));
    for (int y = 0; y < line.height(); ++y)
      for (int x = 0; x < line.width(); ++x)
        if (line.pixel(x, y) != line.pixel(0, 0)) return true;
    return false;
  });

  // Connect: the browser follows the link through Google's consent.
  clickIn(window, kGoogleConnect, 300);
  const QString connectAddress = openedAddress(1);
  ASSERT_TRUE(connectAddress.startsWith(server.base())) << connectAddress.toStdString();
  const QImage waiting =
      shot(QStringLiteral("program_google_4_waiting.png")).copy(kNoAccountYet.translated(window.topLeft()));
  browser.user.reset();
  browser.visits = true;
  {
    TaskProbe<bool> consenting(browser.open(QUrl(connectAddress)));
    ASSERT_TRUE(consenting.wait(XvfbSession::kDeadlineMs));
    ASSERT_EQ(browser.pageStatus, 200);
  }
  // The dialog polls every few seconds; the account and its calendars show.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = shot(QStringLiteral("program_google_5_connected.png"));
        return !now.isNull() && now.copy(kNoAccountYet.translated(window.topLeft())) != waiting;
      },
      XvfbSession::kDeadlineMs))
      << "the dialog never showed the account";
  QTest::qWait(800);
  shot(QStringLiteral("program_google_5_connected.png"));

  // Family's Add: the row says it shows here once its events came.
  ASSERT_TRUE(clickUntilChanged(window, kFamilyAdd, kFamilyLine, 800)) << "Family's row never changed";
  shot(QStringLiteral("program_google_6_added.png"));
  EXPECT_EQ(stop(), 0);

  const Json sources = document(QStringLiteral("sources"));
  ASSERT_TRUE(sources.is_array()) << sources.dump();
  std::optional<CalendarSource> family;
  for (const Json& source : sources)
    if (source.value("name", "") == "Family") family = CalendarSource::fromJson(source);
  ASSERT_TRUE(family.has_value()) << sources.dump();
  EXPECT_TRUE(family->url.startsWith(server.base() + QStringLiteral("/calendar/feed/"))) << family->url.toStdString();
  EXPECT_EQ(family->color, 0xFFF83A22u);
  const Json events = document(QStringLiteral("events"));
  ASSERT_TRUE(events.is_array()) << events.dump();
  QStringList titles;
  for (const Json& event : events) {
    const CalendarEvent e = CalendarEvent::fromJson(event);
    if (e.sourceId == family->id) titles << e.title;
  }
  EXPECT_EQ(titles, QStringList{QStringLiteral("Picnic")}) << events.dump();

  google.closeWriteChannel();
  ASSERT_TRUE(google.waitForFinished(XvfbSession::kDeadlineMs));
  EXPECT_EQ(google.readAllStandardOutput().trimmed().toStdString(), "") << "requests Google would have refused";
}

}  // namespace
