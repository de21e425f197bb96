// The master key kept by a Secret Service: a private dbus-daemon and
// gnome-keyring started here, never the user's own keyring.
#include "platform/secrets/keyring_protector.h"

#include "core/store/secretbox_protector.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Brings up a bus and then a keyring daemon on it for each test, and skips when either is not
// available. The process's own session bus address is pointed at this bus, so that loadMasterKey
// meets the private service.
class PrivateKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString dbus = QStandardPaths::findExecutable("dbus-daemon");
    const QString keyring = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (dbus.isEmpty() || keyring.isEmpty()) GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed";

    // --nofork keeps the daemon as the direct child that TearDown can stop, and --print-address=1
    // writes the address to standard output, where readLine picks it up.
    _bus.start(dbus, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!_bus.waitForStarted() || !_bus.waitForReadyRead(10000)) GTEST_SKIP() << "dbus-daemon did not start";
    const QByteArray address = _bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("DISPLAY");

    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), "mp-test-bus");
    // Set up before the daemon starts, so a registration cannot slip by between starting and
    // waiting.
    QDBusServiceWatcher watcher("org.freedesktop.secrets", bus, QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));
    _keyring.setProcessEnvironment(env);
    _keyring.start(keyring, {"--foreground", "--unlock", "--components=secrets"});
    if (!_keyring.waitForStarted()) GTEST_SKIP() << "gnome-keyring-daemon did not start";
    _keyring.write("mp-test");  // creates and unlocks a fresh login keyring
  // The daemon reads the password until end of input, so it would keep waiting with the channel
  // open.
  _keyring.closeWriteChannel();
    // Asks first whether the name is already taken, since then no further signal would come;
    // otherwise waits up to ten seconds.
    if (!bus.interface()->isServiceRegistered("org.freedesktop.secrets") && !registered.wait(10000))
      GTEST_SKIP() << "gnome-keyring-daemon did not offer a Secret Service";
  }

  void TearDown() override {
    QDBusConnection::disconnectFromBus("mp-test-bus");
    // The keyring goes before the bus it is connected to. A process that has not ended five
    // seconds after terminate is killed.
    for (QProcess* p : {&_keyring, &_bus}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished(5000);
    }
  }

  QTemporaryDir _tmp;
  QProcess _bus;
  QProcess _keyring;
};

TEST_F(PrivateKeyring, KeepsTheMasterKeyInTheServiceNotInAFile) {
  // An older key file stays in use so that secrets sealed with it remain readable.
  const QString oldFile = _tmp.path() + "/old.key";
  const QByteArray oldKey = SecretboxProtector::newKey();
  {
    QFile f(oldFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldKey.toBase64());
  }
  EXPECT_EQ(loadMasterKey({oldFile, true}), oldKey);

  const QString file = _tmp.path() + "/master.key";
  const auto key = loadMasterKey({file, true});
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->size(), 32);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(loadMasterKey({file, true}), key) << "read back from the service";
  // At the start this file supplied the key because the service had none; now the service is asked
  // first.
  EXPECT_EQ(loadMasterKey({oldFile, true}), key) << "the service's key comes first";
}

}  // namespace
