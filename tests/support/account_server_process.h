#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace mp::test {

// The real account server (build/server/mirelpindle-server) on a free loopback
// port over a temporary data folder: add accounts, then start it. `reason`
// says why it is not running.
class AccountServerProcess {
 public:
  AccountServerProcess();
  ~AccountServerProcess();
  AccountServerProcess(const AccountServerProcess&) = delete;
  AccountServerProcess& operator=(const AccountServerProcess&) = delete;

  bool running() const { return !_base.isEmpty(); }
  const QString& reason() const { return _reason; }
  // "http://127.0.0.1:<port>".
  const QString& base() const { return _base; }

  // Adds an account with the server's admin command; false when it failed.
  bool addAccount(const QString& email, const QString& name, const QString& password);
  // Starts the server; false (with a reason) when it did not.
  bool start();

 private:
  QString _program;
  QTemporaryDir _data;
  QProcess _server;
  QString _base;
  QString _reason;
};

}  // namespace mp::test
