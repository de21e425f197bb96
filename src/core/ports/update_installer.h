#pragma once

#include <QCoroTask>
#include <QString>

namespace mp {

// Puts a downloaded, verified release in place of the running program.
class UpdateInstaller {
 public:
  virtual ~UpdateInstaller() = default;
  // Whether this copy of the program can replace itself.
  virtual bool canUpdateItself() const = 0;
  // Installs `file` (whose SHA-256 must be `sha256`) as `version`, then ends
  // the program and has the new version started. Throws with a sentence when
  // nothing was changed.
  virtual QCoro::Task<> install(QString file, QString version, QString sha256) = 0;
};

}  // namespace mp
