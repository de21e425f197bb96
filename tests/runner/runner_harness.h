#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace mp::test {

// A copy of the built runner in a temporary folder, with the test application
// library as data/app.so (or without one), and a runtime folder of its own.
class RunnerInstall {
 public:
  explicit RunnerInstall(bool withApp = true);
  QString program() const;
  QString runtimeDir() const;
  // The environment for a start: offscreen, its own runtime folder, no session bus.
  QProcessEnvironment environment() const;

 private:
  QTemporaryDir _dir;
};

// One started runner whose standard output is read line by line.
class RunnerProcess {
 public:
  RunnerProcess();
  ~RunnerProcess();

  // Starts `install`'s program with `arguments` as raw bytes, so invalid UTF-8 can be passed.
  void start(const RunnerInstall& install, const QList<QByteArray>& arguments = {},
             const QProcessEnvironment& environment = {});

  // Runs the event loop until a line equal to `line` (or starting with it
  // when `prefix`) was printed; returns that line, or a null string.
  QString waitForLine(const QString& line, int timeoutMs = 30000, bool prefix = false);
  bool waitForFinished(int timeoutMs);
  QStringList lines() const { return _lines; }
  QString errors() { return QString::fromUtf8(_process.readAllStandardError()); }
  QProcess& process() { return _process; }

 private:
  void collect();

  QProcess _process;
  QByteArray _pending;
  QStringList _lines;
};

}  // namespace mp::test
