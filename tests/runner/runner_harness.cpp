/*
 * Gives the process tests a private copy of the runner and a way to follow its output.
 * RunnerInstall lays out the folder and the environment; RunnerProcess starts the program from it
 * through a shell and cuts its standard output into lines. Output is gathered while Qt's event
 * loop or one of QProcess's waiting calls runs, so a test has to wait for a line or for the end
 * before it looks at lines(). Setup failures are thrown as std::runtime_error.
 */
#include "runner_harness.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QDeadlineTimer>

#include <stdexcept>

namespace mp::test {

namespace {

void copyExecutable(const QString& from, const QString& to) {
  if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy " + from.toStdString());
}

// A shell line that passes each byte of `arguments` exactly, as octal escapes to printf.
QString execLine(const QList<QByteArray>& arguments) {
  // The shell gets the program path as $0. Because of exec the runner replaces the shell, so the
  // exit code, the state and a kill concern the runner itself.
  QString line = QStringLiteral("exec \"$0\"");
  for (const QByteArray& argument : arguments) {
    line += QStringLiteral(" \"$(printf '");
    // Three octal digits for each byte: "a" becomes \141 and 0xFF becomes \377. The cast to uchar
    // keeps bytes above 127 from turning negative. An empty argument leaves an empty pair of
    // quotes and still arrives as an argument.
    for (char c : argument) line += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QChar(u'0'));
    line += QStringLiteral("')\"");
  }
  return line;
}

}  // namespace

// The folder is deleted with this object, so it should outlive the processes started from it.
RunnerInstall::RunnerInstall(bool withApp) : _dir(QDir::tempPath() + QStringLiteral("/mp-runner-XXXXXX")) {
  QDir root(_dir.path());
  root.mkpath(QStringLiteral("data"));
  root.mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A copy, not a link: the runner finds data/ beside its own resolved path.
  copyExecutable(QStringLiteral(MP_RUNNER_EXE), program());
  if (withApp) copyExecutable(QStringLiteral(MP_TEST_APP_LIB), _dir.filePath(QStringLiteral("data/app.so")));
}

QString RunnerInstall::program() const { return _dir.filePath(QStringLiteral("MirelPindle")); }

QString RunnerInstall::runtimeDir() const { return _dir.filePath(QStringLiteral("runtime")); }

QProcessEnvironment RunnerInstall::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Nothing creates a socket at this path, so the runner cannot reach the session bus of the
  // person running the tests.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + _dir.filePath(QStringLiteral("no-bus")));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  return env;
}

RunnerProcess::RunnerProcess() {
  QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process, [this] { collect(); });
}

RunnerProcess::~RunnerProcess() {
  if (_process.state() != QProcess::NotRunning) {
    // A kill leaves the runner no time to clean up, and a test uses this to leave a stale socket
    // file behind.
    _process.kill();
    _process.waitForFinished(5000);
  }
}

void RunnerProcess::start(const RunnerInstall& install, const QList<QByteArray>& arguments,
                          const QProcessEnvironment& environment) {
  // An empty environment, the default argument, means the one of the install. A given one replaces
  // it completely and is not merged.
  _process.setProcessEnvironment(environment.isEmpty() ? install.environment() : environment);
  _process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), execLine(arguments), install.program()});
  if (!_process.waitForStarted(5000)) throw std::runtime_error("runner did not start");
}

void RunnerProcess::collect() {
  _pending += _process.readAllStandardOutput();
  qsizetype end;
  // A read can end anywhere: after "rea" and "dy\nar" the line "ready" is stored and "ar" waits
  // for the rest. Decoding only whole lines also keeps a UTF-8 character from being split.
  while ((end = _pending.indexOf('\n')) >= 0) {
    _lines.append(QString::fromUtf8(_pending.left(end)));
    _pending.remove(0, end + 1);
  }
}

QString RunnerProcess::waitForLine(const QString& line, int timeoutMs, bool prefix) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // Searches the output since the start, so a line printed before this call is found at once.
    for (const QString& seen : _lines)
      if (prefix ? seen.startsWith(line) : seen == line) return seen;
    if (deadline.hasExpired() || _process.state() == QProcess::NotRunning) return {};
    // Signals come only while events are processed, so none is lost between the search and this
    // spy. collect() was connected earlier and has stored the new lines by the time the wait
    // returns.
    QSignalSpy spy(&_process, &QProcess::readyReadStandardOutput);
    spy.wait(int(qMax<qint64>(1, deadline.remainingTime())));
  }
}

bool RunnerProcess::waitForFinished(int timeoutMs) {
  const bool finished = _process.waitForFinished(timeoutMs);
  // Takes in what was printed just before the end, so that lines() has every finished line.
  collect();
  return finished;
}

}  // namespace mp::test
