#pragma once

#include "core/ports/process_runner.h"

namespace mp {

// QProcess without a shell. Under tests (MP_UNDER_TEST set) it refuses to run
// pkexec, so no test can change the machine with the user's privileges.
class LinuxProcessRunner final : public ProcessRunner {
 public:
  QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override;
};

}  // namespace mp
