/*
 * Runs a program to its end without blocking the caller and returns its exit code and standard
 * output; a refused or failed start comes back as a result with started not set, not as an
 * exception.
 */
#include "platform/process/linux_process_runner.h"

#include <QCoroProcess>
#include <QFileInfo>
#include <QProcess>

#include <memory>

namespace mp {

namespace {
// The longest a run may take: an elevation prompt waits for the user.
constexpr std::chrono::minutes kLongest{10};
}  // namespace

QCoro::Task<ProcessResult> LinuxProcessRunner::run(QString program, QStringList arguments) {
  ProcessResult result;
  if (!QFileInfo(program).isAbsolute()) co_return result;
  if (qEnvironmentVariableIsSet("MP_UNDER_TEST") && QFileInfo(program).fileName() == QLatin1String("pkexec"))
    co_return result;
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::SeparateChannels);
  // A child that reads its input gets end of file instead of waiting forever.
  process->setStandardInputFile(QProcess::nullDevice());
  const bool started = co_await qCoro(*process).start(program, arguments);
  if (!started) co_return result;
  result.started = true;
  const bool finished = co_await qCoro(*process).waitForFinished(kLongest);
  if (!finished) {
    process->kill();
    // Blocks for up to a second so the killed child can be reaped; the result then says started,
    // without output.
    process->waitForFinished(1000);
    co_return result;
  }
  result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  result.output = process->readAllStandardOutput();
  co_return result;
}

}  // namespace mp
