#include "platform/notifications/linux_notifications.h"

#include "support/await.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// A real notification server (dunst) on a private bus and X screen.
class LinuxNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb"), bus = QStandardPaths::findExecutable("dbus-daemon"),
                  dunst = QStandardPaths::findExecutable("dunst");
    if (xvfb.isEmpty() || bus.isEmpty() || dunst.isEmpty() || QStandardPaths::findExecutable("dunstctl").isEmpty())
      GTEST_SKIP() << "Xvfb, dbus-daemon or dunst is not installed";
    _xvfb.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!_xvfb.waitForReadyRead(kDeadlineMs)) GTEST_SKIP() << "Xvfb did not start";
    _bus.start(bus, {"--session", "--nofork", "--print-address=1"});
    if (!_bus.waitForReadyRead(kDeadlineMs)) GTEST_SKIP() << "dbus-daemon did not start";
    _address = QString::fromLatin1(_bus.readLine()).trimmed();
    _env = QProcessEnvironment::systemEnvironment();
    _env.insert("DISPLAY", ":" + QString::fromLatin1(_xvfb.readAllStandardOutput()).trimmed());
    _env.insert("DBUS_SESSION_BUS_ADDRESS", _address);
    _monitor.setProcessEnvironment(_env);
    _monitor.start(QStandardPaths::findExecutable("dbus-monitor"),
                   {"--address", _address, "interface='org.freedesktop.Notifications',member='Notify'"});
    _dunst.setProcessEnvironment(_env);
    _dunst.start(dunst, {});
    _connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(_address, "mp-notifications-test"));
    if (!QTest::qWaitFor([&] { return displayed() == 0; }, kDeadlineMs)) GTEST_SKIP() << "dunst did not answer";
  }
  // Generous: the machine may be busy with other work.
  static constexpr int kDeadlineMs = 60000;
  // Waits until `text` went over the bus in a Notify call; everything seen so far is in `_seen`.
  bool monitorSaw(const QByteArray& text) {
    return QTest::qWaitFor(
        [&] {
          _seen += _monitor.readAllStandardOutput();
          return _seen.contains(text);
        },
        kDeadlineMs);
  }
  void TearDown() override {
    _connection.reset();
    QDBusConnection::disconnectFromBus("mp-notifications-test");
    for (QProcess* p : {&_dunst, &_monitor, &_bus, &_xvfb}) {
      p->terminate();
      p->waitForFinished(3000);
    }
  }
  // dunst's own count of the notifications on screen; -1 when it does not answer.
  int displayed() {
    QProcess ctl;
    ctl.setProcessEnvironment(_env);
    ctl.start(QStandardPaths::findExecutable("dunstctl"), {"count", "displayed"});
    if (!ctl.waitForFinished(5000) || ctl.exitCode() != 0) return -1;
    bool ok = false;
    const int n = ctl.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? n : -1;
  }

  QProcess _xvfb, _bus, _dunst, _monitor;
  QByteArray _seen;
  QProcessEnvironment _env;
  QString _address;
  std::unique_ptr<QDBusConnection> _connection;
};

TEST_F(LinuxNotificationsTest, ShowsReplacesAndWithdrawsOneToast) {
  LinuxNotifications toasts(*_connection);
  ASSERT_TRUE(test::await(toasts.start({})));
  test::await(toasts.show(42, "Dentist", "<b>Soon</b> & more", "r:a:0"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return displayed() == 1; }, kDeadlineMs));
  test::await(toasts.show(42, "Dentist", "Again", "r:a:0"));  // a nag
  // dunst takes its calls in order: once the nag has gone over, the count includes it.
  ASSERT_TRUE(monitorSaw("Again"));
  EXPECT_EQ(displayed(), 1) << "the nag replaces the toast";
  test::await(toasts.withdraw(42));
  EXPECT_TRUE(QTest::qWaitFor([&] { return displayed() == 0; }, kDeadlineMs));

  EXPECT_TRUE(monitorSaw("&lt;b&gt;Soon&lt;/b&gt; &amp; more")) << _seen.toStdString();
  EXPECT_FALSE(_seen.contains("<b>Soon"));
}

}  // namespace
