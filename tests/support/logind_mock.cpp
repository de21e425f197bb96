/*
 * Runs two child processes, a private dbus-daemon and a Python dbusmock on top of it, and talks to
 * the mock over a named Qt connection. The constructor works in strict order: find the programs,
 * start the bus, read its address, start the mock against it, wait for the service name, add the
 * extra methods. The first step that fails stores its reason in _error and ends the set-up.
 * Afterwards setMethod() changes the mock's behaviour over the bus, while calls() and
 * waitForCall() read its log file.
 */
#include "support/logind_mock.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace mp::test {

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// The system's Python: the one that has dbusmock (a user's own Python may not).
QString pythonWithDbusmock() {
  for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
    if (candidate.isEmpty() || !QFile::exists(candidate)) continue;
    QProcess probe;
    probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    // Finishing is not enough: Python exits with a non-zero code when the import fails, and a
    // crash shows only in the exit status.
    if (probe.waitForFinished(LogindMock::kDeadlineMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
      return candidate;
  }
  return {};
}

// Numbers the connection names, since Qt hands back an existing connection when a name is reused,
// whatever address is asked for. The first mock gets "mp-logind-mock-1".
int logindMockCount = 0;

}  // namespace

LogindMock::LogindMock() : _connectionName(QStringLiteral("mp-logind-mock-%1").arg(++logindMockCount)) {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  const QString python = pythonWithDbusmock();
  if (daemon.isEmpty() || python.isEmpty()) {
    _error = QStringLiteral("dbus-daemon or python3-dbusmock is not installed");
    return;
  }
  // With --nofork the daemon stays our direct child, so the destructor can stop it; its address
  // arrives as a line on standard output.
  _bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!_bus.waitForReadyRead(kDeadlineMs)) {
    _error = QStringLiteral("dbus-daemon did not start");
    return;
  }
  _address = QString::fromLatin1(_bus.readLine()).trimmed();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // dbusmock is started with --system, and this variable makes the private bus its system bus.
  // Only the child's environment changes, not the test's own.
  env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), _address);
  _mock.setProcessEnvironment(env);
  _mock.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"), QStringLiteral("-t"),
                       QStringLiteral("logind"), QStringLiteral("-l"), _dir.filePath(QStringLiteral("calls.log"))});
  const QDBusConnection bus = connection();
  // A started process does not yet own its bus name, so method calls have to wait for the
  // registration. interface() is null when the connection failed.
  if (!QTest::qWaitFor([&] { return bus.interface() && bus.interface()->isServiceRegistered(kLogind).value(); }, kDeadlineMs)) {
    _error = QStringLiteral("dbusmock's logind did not come up: ") + QString::fromUtf8(_mock.readAllStandardError());
    return;
  }
  // The template leaves these out; logind has them.
  if (!setMethod(QStringLiteral("ScheduleShutdown"), QStringLiteral("st"), {}, {}) ||
      !setMethod(QStringLiteral("CancelScheduledShutdown"), {}, QStringLiteral("b"), QStringLiteral("ret = True")))
    _error = QStringLiteral("dbusmock refused the scheduled shut-down methods");
}

LogindMock::~LogindMock() {
  // The named connection is dropped while its bus still runs; then the mock is stopped before the
  // daemon it depends on.
  QDBusConnection::disconnectFromBus(_connectionName);
  for (QProcess* p : {&_mock, &_bus}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(kDeadlineMs)) p->kill();
  }
}

// The first call opens the connection; later ones get the same one back by name.
QDBusConnection LogindMock::connection() const { return QDBusConnection::connectToBus(_address, _connectionName); }

bool LogindMock::setMethod(const QString& name, const QString& inSignature, const QString& outSignature,
                           const QString& code) {
  QDBusMessage add = QDBusMessage::createMethodCall(kLogind, kManagerPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                    QStringLiteral("AddMethod"));
  add << kManager << name << inSignature << outSignature << code;
  // An error reply or a time-out gives another message type, hence false.
  return connection().call(add, QDBus::Block, kDeadlineMs).type() == QDBusMessage::ReplyMessage;
}

bool LogindMock::refuse(const QString& name, const QString& inSignature, const QString& message) {
  // The output signature is empty because the method raises instead of returning. The result tells
  // whether the mock accepted the replacement, not whether a later call failed.
  return setMethod(name, inSignature, {},
                   QStringLiteral("raise dbus.exceptions.DBusException('%1', name='org.freedesktop.DBus.Error.AccessDenied')")
                       .arg(message));
}

QString LogindMock::calls() const {
  QFile log(_dir.filePath(QStringLiteral("calls.log")));
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll());
}

// Searches the whole log, so a matching call made before the wait began also counts.
bool LogindMock::waitForCall(const QString& text) const {
  return QTest::qWaitFor([&] { return calls().contains(text); }, kDeadlineMs);
}

}  // namespace mp::test
