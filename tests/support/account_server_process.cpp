/*
 * Runs the account server as a child process whose accounts and server share one temporary data
 * folder. addAccount() runs the admin command to its end, and start() launches the server and
 * learns its port from the first printed line. Until that succeeds, base() stays empty and
 * running() is false.
 */
#include "support/account_server_process.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace mp::test {

AccountServerProcess::AccountServerProcess() : _program(QStringLiteral(MP_TEST_BINARY_DIR "/server/mirelpindle-server")) {
  if (!QFile::exists(_program)) _reason = QStringLiteral("the account server is not built (target mirelpindle-server)");
}

bool AccountServerProcess::start() {
  if (!QFile::exists(_program)) return false;
  _server.start(_program, {QStringLiteral("--data"), _data.path(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
  // Also stops waiting when the process ends, so a failed start is reported early. The second
  // check still accepts a server that printed its line before ending.
  if (!QTest::qWaitFor([&] { return _server.canReadLine() || _server.state() == QProcess::NotRunning; }, 30000) ||
      !_server.canReadLine()) {
    _reason = QStringLiteral("the account server did not start: ") + QString::fromUtf8(_server.readAllStandardError());
    return false;
  }
  const QString line = QString::fromUtf8(_server.readLine());
  const auto port = QRegularExpression(QStringLiteral(R"(http://127\.0\.0\.1:(\d+))")).match(line);
  if (!port.hasMatch()) {
    _reason = QStringLiteral("the account server said: ") + line;
    return false;
  }
  // Setting _base is what makes running() true, so it comes last.
  _base = QStringLiteral("http://127.0.0.1:") + port.captured(1);
  return true;
}

AccountServerProcess::~AccountServerProcess() {
  if (_server.state() == QProcess::NotRunning) return;
  _server.terminate();
  if (!_server.waitForFinished(5000)) _server.kill();
  _server.waitForFinished(5000);
}

bool AccountServerProcess::addAccount(const QString& email, const QString& name, const QString& password) {
  if (!QFile::exists(_program)) return false;
  QProcess admin;
  admin.start(_program, {QStringLiteral("add-account"), QStringLiteral("--email"), email, QStringLiteral("--name"), name,
                         QStringLiteral("--data"), _data.path()});
  admin.write(password.toUtf8() + '\n');
  admin.closeWriteChannel();
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  return admin.waitForFinished(60000) && admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0;
}

}  // namespace mp::test
