// The desktop's colour scheme read from a portal on a private dbus-daemon;
// the portal here is the test's own object answering as the desktop portal does.
#include "platform/color_scheme/linux_color_scheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace mp {
namespace {

// Q_CLASSINFO sets the D-Bus interface name under which the slots are exported; without it Qt
// would derive a name from the class and calls to the Settings interface would not reach ReadOne.
class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // The value handed out on a read: 1 means dark is preferred, 2 light and 0 no preference.
  uint scheme = 1;

 public slots:
  QDBusVariant ReadOne(const QString& group, const QString& key) {
    return QDBusVariant(group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme")
                            ? QVariant(scheme)
                            : QVariant());
  }
};

// Runs the event loop until the condition holds or ten seconds pass, since D-Bus replies and
// signals arrive as events. The condition is checked once more at the end, so the result is its
// state on return.
bool waitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done();
}

TEST(LinuxColorScheme, ReadsThePortalAndFollowsItsChanges) {
  const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (dbus.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  QProcess daemon;
  // Without forking the daemon stays this process's child, so kill() below reaches it; it prints
  // its address as the first line on standard output.
  daemon.start(dbus, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
  if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000)) GTEST_SKIP() << "dbus-daemon did not start";
  const QByteArray address = daemon.readLine().trimmed();
  // Qt opens its shared session bus from this variable on first use and then keeps it, so it must
  // be set before anything here asks for that bus.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  QDBusConnection portalBus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("portal"));
  ASSERT_TRUE(portalBus.isConnected());
  FakePortal portal;
  // The object is registered before the service name, so whoever sees the name can already call
  // it.
  ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

  LinuxColorScheme scheme;
  EXPECT_FALSE(scheme.prefersDark().has_value());
  int changes = 0;
  // Connected before start(), so the first answer from the portal is counted as well.
  QObject::connect(&scheme, &SystemColorScheme::changed, &scheme, [&] { ++changes; });
  scheme.start();
  ASSERT_TRUE(waitFor([&] { return scheme.prefersDark().has_value(); }));
  EXPECT_EQ(scheme.prefersDark(), std::optional<bool>(true));

  auto announce = [&](uint value) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(value));
    portalBus.send(signal);
  };
  // The portal object still holds 1, so only taking the value from the signal itself, and not
  // reading again, can give light here.
  announce(2);
  ASSERT_TRUE(waitFor([&] { return scheme.prefersDark() == std::optional<bool>(false); }));
  announce(0);
  ASSERT_TRUE(waitFor([&] { return !scheme.prefersDark().has_value(); }));
  // The three changes are unknown to dark, dark to light, and light back to no preference.
  EXPECT_EQ(changes, 3);

  QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
  daemon.kill();
  daemon.waitForFinished();
}

}  // namespace
}  // namespace mp

#include "linux_color_scheme_test.moc"
