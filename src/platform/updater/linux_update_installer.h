#pragma once

#include "core/ports/update_installer.h"

#include <QString>

#include <functional>

namespace mp {

class Relauncher;

// Installs a release package on the user's self-updating layout (see
// self_updating_layout.h): checks the file's SHA-256 again, unpacks it into
// versions/.<version>.partial, requires an executable MirelPindle and
// data/app.so, renames it into versions/<version>, switches `current` to it
// in one rename, keeps the version it replaces, deletes older ones, then asks
// for a relaunch and quits. A failure before the switch leaves `current` and
// everything outside versions/ as they were; a refused relaunch leaves the
// program running, the new version installed for its next start.
class LinuxUpdateInstaller final : public UpdateInstaller {
 public:
  static constexpr qint64 kMaxUnpackedBytes = 4LL * 1024 * 1024 * 1024;

  // `programFolder` is the running executable's folder; `quit` ends the event loop.
  LinuxUpdateInstaller(QString programFolder, Relauncher& relauncher, std::function<void()> quit);

  bool canUpdateItself() const override;
  QCoro::Task<> install(QString file, QString version, QString sha256) override;

  // The blocking part of install, on `root`: everything but the relaunch and quit.
  static void installInto(const QString& root, const QString& file, const QString& version, const QString& sha256);

 private:
  const QString _programFolder;
  Relauncher& _relauncher;
  const std::function<void()> _quit;
};

}  // namespace mp
