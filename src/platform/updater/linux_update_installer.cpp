#include "platform/updater/linux_update_installer.h"

#include "core/async/background.h"
#include "core/ports/relauncher.h"
#include "platform/updater/package_extract.h"
#include "platform/updater/self_updating_layout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <stdexcept>

namespace mp {
namespace {

const char* const kDamaged = "The download was damaged (checksum mismatch). It will be tried again later.";
const char* const kIncomplete = "The update package is incomplete.";
const char* const kNotInstalled = "The update could not be installed.";
const char* const kCannotUpdateItself = "This copy can't update itself.";

// The version names a folder: nothing that could step out of versions/ or hide.
bool usableVersion(const QString& version) {
  static const QRegularExpression shape(QStringLiteral(R"(^[0-9A-Za-z][0-9A-Za-z._+\-]{0,63}$)"));
  return shape.match(version).hasMatch();
}

QString sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return QString::fromLatin1(hash.result().toHex());
}

// A regular file, not a link, with the given kind of access.
bool regularFile(const QString& path, bool executable) {
  const QFileInfo info(path);
  return !info.isSymLink() && info.isFile() && (!executable || info.isExecutable());
}

// Writes what the file system holds for `folder`'s file system to disk.
void flushFileSystem(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// Points `root`/current at versions/`version` in one step: a new link renamed over the old.
void switchCurrent(const QString& root, const QString& version) {
  const QByteArray fresh = QFile::encodeName(QDir(root).filePath(QStringLiteral(".current.new")));
  const QByteArray current = QFile::encodeName(QDir(root).filePath(QStringLiteral("current")));
  const QByteArray target = QFile::encodeName(QStringLiteral("versions/") + version);
  ::unlink(fresh.constData());
  if (::symlink(target.constData(), fresh.constData()) != 0) throw std::runtime_error(kNotInstalled);
  if (::rename(fresh.constData(), current.constData()) != 0) {
    ::unlink(fresh.constData());
    throw std::runtime_error(kNotInstalled);
  }
}

// Deletes every entry of versions/ but the two kept; links are removed, never followed.
void removeOtherVersions(const QDir& versions, const QStringList& keep) {
  const QFileInfoList entries = versions.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (keep.contains(entry.fileName())) continue;
    if (entry.isDir() && !entry.isSymLink()) QDir(entry.filePath()).removeRecursively();
    else QFile::remove(entry.filePath());
  }
}

}  // namespace

LinuxUpdateInstaller::LinuxUpdateInstaller(QString programFolder, Relauncher& relauncher, std::function<void()> quit)
    : _programFolder(std::move(programFolder)), _relauncher(relauncher), _quit(std::move(quit)) {}

bool LinuxUpdateInstaller::canUpdateItself() const { return selfUpdatingRoot(_programFolder).has_value(); }

QCoro::Task<> LinuxUpdateInstaller::install(QString file, QString version, QString sha256) {
  const std::optional<QString> root = selfUpdatingRoot(_programFolder);
  if (!root) throw std::runtime_error(kCannotUpdateItself);
  auto installed = runInBackground([root = *root, file, version, sha256] { installInto(root, file, version, sha256); },
                                   QStringLiteral("mirel-pindle-update"));
  co_await std::move(installed);
  try {
    auto asked = _relauncher.requestRelaunch();
    co_await std::move(asked);
  } catch (const std::exception&) {
    // Without a relaunch, quitting would leave the user with no program running.
    throw std::runtime_error("The update was installed; it starts the next time the program starts.");
  }
  if (_quit) _quit();
}

void LinuxUpdateInstaller::installInto(const QString& root, const QString& file, const QString& version,
                                       const QString& sha256) {
  if (!usableVersion(version)) throw std::runtime_error(kNotInstalled);
  // The file sat in the cache since it was checked: check it again.
  if (sha256Of(file) != sha256.toLower()) {
    QFile::remove(file);
    throw std::runtime_error(kDamaged);
  }

  const QDir versions(QDir(root).filePath(QStringLiteral("versions")));
  const QString previous = QFileInfo(QFileInfo(QDir(root).filePath(QStringLiteral("current"))).canonicalFilePath()).fileName();
  if (previous == version) throw std::runtime_error(kNotInstalled);  // never replace the running copy
  const QString partial = versions.filePath(u'.' + version + QStringLiteral(".partial"));
  const QString finalFolder = versions.filePath(version);

  QDir(partial).removeRecursively();
  QFile::remove(partial);
  if (!QDir().mkdir(partial)) throw std::runtime_error(kNotInstalled);
  try {
    extractPackage(file, partial, kMaxUnpackedBytes);
    if (!regularFile(QDir(partial).filePath(QStringLiteral("MirelPindle")), true) ||
        QFileInfo(QDir(partial).filePath(QStringLiteral("data"))).isSymLink() ||
        !regularFile(QDir(partial).filePath(QStringLiteral("data/app.so")), false))
      throw std::runtime_error(kIncomplete);
    if (QFileInfo(finalFolder).isSymLink()) QFile::remove(finalFolder);
    QDir(finalFolder).removeRecursively();
    if (!QDir().rename(partial, finalFolder)) throw std::runtime_error(kNotInstalled);
  } catch (...) {
    QDir(partial).removeRecursively();
    throw;
  }

  flushFileSystem(root);  // the new files reach the disk before the link names them
  switchCurrent(root, version);
  flushFileSystem(root);
  removeOtherVersions(versions, {version, previous});
}

}  // namespace mp
