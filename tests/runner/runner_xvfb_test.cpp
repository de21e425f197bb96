// The built runner on a real X server (Xvfb) at a scale of 1.5, with a stand-in
// desktop portal on a private session bus for the light or dark preference.
#include "runner_harness.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace mp::test {
namespace {

// Answers the runner's question for the colour scheme on the private bus. The class info sets the
// D-Bus interface name under which the slot and the signal are exported. The object lives in the
// test's thread, so it answers only while the test runs its event loop.
class FakePortalSettings : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  uint scheme = 1;  // prefers dark

 public slots:
  // The value stays a uint inside the variant, and every group and key gets the same answer.
  QDBusVariant ReadOne(const QString& /*group*/, const QString& /*key*/) { return QDBusVariant(QVariant::fromValue(scheme)); }

 signals:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

// A helper process whose first output line is what we wait for (display number, bus address).
class Service {
 public:
  // Asks the helper to end and kills it after 5 s. The last wait lets a killed process finish
  // before the QProcess is destroyed; after a normal end it returns at once.
  ~Service() {
    if (_process.state() != QProcess::NotRunning) {
      _process.terminate();
      if (!_process.waitForFinished(5000)) _process.kill();
      _process.waitForFinished(5000);
    }
  }
  QString start(const QString& program, const QStringList& args) {
    _process.start(program, args);
    if (!_process.waitForStarted(5000)) return {};
    // Reads on until a whole line is there, and gives up when 10 s pass without output or the
    // helper ends.
    while (!_process.canReadLine() && _process.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(_process.readLine()).trimmed();
  }

 private:
  QProcess _process;
};

// Runs an X tool against the given display. A tool that fails leaves an empty or useless text,
// which the caller's comparison then rejects.
QString runTool(const QString& program, const QStringList& args, const QString& display) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  tool.setProcessEnvironment(env);
  tool.start(program, args);
  tool.waitForFinished(10000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// Spins the event loop (the stand-in portal answers meanwhile) until `done` holds.
template <typename Done>
bool eventually(Done done, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  // The condition is tested before the time limit, so one that already holds succeeds without
  // waiting.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(50);
  }
  return true;
}

// Reads a number from xwininfo's output, as 480 from "Width: 480". The sign is part of the pattern
// because a position can be negative; a missing field gives -1.
int field(const QString& text, const char* name) {
  const QRegularExpression pattern(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
  const auto match = pattern.match(text);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(RunnerOnX11, ScaledHiddenWindowDarkTitleAndWakeUp) {
  for (const char* tool : {"Xvfb", "dbus-daemon", "xwininfo", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";

  // The helpers are declared before the install and the runners. Destruction goes the other way
  // round, so the runners end while their display and bus still exist.
  Service xvfb;
  // With -displayfd the server picks a free display number and prints it to standard output (1),
  // so test runs side by side do not collide. For "7" the display is ":7".
  const QString number = xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                                             QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                             QStringLiteral("tcp")});
  ASSERT_FALSE(number.isEmpty()) << "Xvfb did not start";
  const QString display = QStringLiteral(":") + number;

  Service bus;
  // --nofork keeps the daemon a direct child, which Service can then end; the address goes to
  // standard output as its first line.
  const QString address = bus.start(QStringLiteral("dbus-daemon"),
                                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  ASSERT_FALSE(address.isEmpty()) << "dbus-daemon did not start";
  QDBusConnection portalBus = QDBusConnection::connectToBus(address, QStringLiteral("fake-portal"));
  ASSERT_TRUE(portalBus.isConnected());
  FakePortalSettings portal;
  // The object is registered before the service name, so whoever sees the name on the bus can
  // already ask it. Both are in place before the runner starts.
  ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
  ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

  RunnerInstall install;
  QProcessEnvironment env = install.environment();
  env.insert(QStringLiteral("DISPLAY"), display);
  // Replaces the offscreen platform of the install, as only an X window can be examined with the
  // tools below.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  const QString screenshot = QStringLiteral(MP_TEST_BINARY_DIR "/runner_xvfb_screenshot.png");
  // Removes the picture of an earlier run, which would otherwise satisfy the size check at the
  // end.
  QFile::remove(screenshot);
  env.insert(QStringLiteral("MP_TEST_APP_SCREENSHOT"), screenshot);

  RunnerProcess first;
  first.start(install, {}, env);
  ASSERT_FALSE(first.waitForLine(QStringLiteral("ready")).isNull()) << first.lines().join(u'\n').toStdString();

  // Qt's client-leader window carries the same name; the host window is the one with the class.
  const QString tree = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, display);
  const auto host = QRegularExpression(QStringLiteral("(0x[0-9a-f]+) \"Mirel Pindle\": \\(\"MirelPindle\" \"Mirel Pindle\"\\)"))
                        .match(tree);
  ASSERT_TRUE(host.hasMatch()) << tree.toStdString();
  // The id of this window is used for the later checks too, so it has to be this same window that
  // appears at the end.
  const QStringList byName{QStringLiteral("-id"), host.captured(1)};
  const QString info = runTool(QStringLiteral("xwininfo"), byName, display);
  // xwininfo counts device pixels. At a scale of 1.5 the values stand for 10, 320 and 460 units in
  // the program: 10 * 1.5 = 15, 320 * 1.5 = 480 and 460 * 1.5 = 690.
  EXPECT_EQ(field(info, "Absolute upper-left X"), 15) << info.toStdString();
  EXPECT_EQ(field(info, "Absolute upper-left Y"), 15);
  EXPECT_EQ(field(info, "Width"), 480);
  EXPECT_EQ(field(info, "Height"), 690);
  EXPECT_TRUE(info.contains(QStringLiteral("Map State: IsUnMapped"))) << "the runner showed its window";

  auto themeVariant = [&] {
    return runTool(QStringLiteral("xprop"), byName + QStringList{QStringLiteral("_GTK_THEME_VARIANT")}, display).trimmed();
  };
  const QString dark = QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\"");
  // Polled, because the runner has to ask the portal first, and the answer is given by this thread
  // while eventually() waits.
  EXPECT_TRUE(eventually([&] { return themeVariant() == dark; })) << themeVariant().toStdString();

  // The desktop turns light while the program runs.
  portal.scheme = 2;
  // The property was changed before the signal, so a program that asks again on the signal gets
  // the same value as the signal carries.
  emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                             QDBusVariant(QVariant::fromValue(2u)));
  // For the light scheme the property has to be gone, which xprop reports as "not found".
  EXPECT_TRUE(eventually([&] { return themeVariant().contains(QStringLiteral("not found")); })) << first.errors().toStdString()
      << themeVariant().toStdString();

  RunnerProcess second;
  second.start(install, {"--autostart"}, env);
  // One second is the whole time allowed here for the second start, far less than in the offscreen
  // tests.
  ASSERT_TRUE(second.waitForFinished(1000));
  EXPECT_EQ(second.process().exitCode(), 0);
  EXPECT_FALSE(first.waitForLine(QStringLiteral("window shown")).isNull());
  // The file is looked at only after this line, when the application says that it has finished
  // writing it.
  EXPECT_FALSE(first.waitForLine(QStringLiteral("screenshot saved")).isNull());
  EXPECT_TRUE(QFileInfo(screenshot).size() > 0);

  const QString shown = runTool(QStringLiteral("xwininfo"), byName, display);
  // IsViewable means that the window and its parents are mapped. The test starts no window manager
  // that could move or resize it, so the geometry must be the same as while it was hidden.
  EXPECT_TRUE(shown.contains(QStringLiteral("Map State: IsViewable"))) << shown.toStdString();
  EXPECT_EQ(field(shown, "Absolute upper-left X"), 15);
  EXPECT_EQ(field(shown, "Width"), 480);
  EXPECT_EQ(field(shown, "Height"), 690);
}

}  // namespace
}  // namespace mp::test

#include "runner_xvfb_test.moc"
