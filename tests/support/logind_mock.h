#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mp::test {

// python3-dbusmock's logind on a private bus of its own (never the real
// logind), with the scheduled shut-down methods added. Every call it receives
// is written to a log, read through calls(). Without dbus-daemon or dbusmock,
// error() says what is missing.
class LogindMock {
 public:
  LogindMock();
  ~LogindMock();
  LogindMock(const LogindMock&) = delete;
  LogindMock& operator=(const LogindMock&) = delete;

  // Empty once the mock answers on the bus.
  const QString& error() const { return _error; }
  // The private bus, as a DBUS_SYSTEM_BUS_ADDRESS for the code under test.
  const QString& address() const { return _address; }
  // A connection to that bus.
  QDBusConnection connection() const;

  // Replaces a method of the logind manager; `code` is Python run by dbusmock.
  bool setMethod(const QString& name, const QString& inSignature, const QString& outSignature, const QString& code);
  // Makes the manager's `name` fail with `message`.
  bool refuse(const QString& name, const QString& inSignature, const QString& message);
  // The method calls logged so far, one per line: "Suspend False".
  QString calls() const;
  // Waits (with a generous deadline) until the log holds `text`.
  bool waitForCall(const QString& text) const;

  static constexpr int kDeadlineMs = 60000;

 private:
  QTemporaryDir _dir;
  QProcess _bus;
  QProcess _mock;
  QString _address;
  QString _connectionName;
  QString _error;
};

}  // namespace mp::test
