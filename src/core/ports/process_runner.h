#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace mp {

struct ProcessResult {
  bool started = false;  // false when the program could not be run at all
  int exitCode = -1;
  QByteArray output;  // standard output
};

// Runs a program by absolute path with an argument list, never through a shell.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments) = 0;
};

}  // namespace mp
