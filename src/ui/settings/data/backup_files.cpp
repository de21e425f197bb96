#include "ui/settings/data/backup_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace mp {

namespace {

constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::runtime_error backupFault(const QString& sentence) { return std::runtime_error(sentence.toStdString()); }

QString usableFolder(QStandardPaths::StandardLocation where) {
  const QString folder = QStandardPaths::writableLocation(where);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return folder;
}

}  // namespace

QString exportFolder() {
  QString folder = usableFolder(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) folder = usableFolder(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) throw backupFault(QStringLiteral("There is no Downloads or Documents folder."));
  return folder;
}

QString backupFileName(Time at) {
  return QStringLiteral("MirelPindle-backup-") + at.local().toString(QStringLiteral("yyyyMMdd-HHmm")) +
         QStringLiteral(".json");
}

QString calendarFileName(Time at) {
  return QStringLiteral("MirelPindle-") + at.local().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".ics");
}

QString beforeRestoreFileName(Time at) {
  return QStringLiteral("MirelPindle-before-restore-") + at.local().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
         QStringLiteral(".json");
}

QByteArray backupText(const Json& document) { return QByteArray::fromStdString(dumpPretty(document, kBackupIndent)); }

void writeExportFile(const QString& path, const QByteArray& bytes) { StagedExportFile(path, bytes).keep(); }

StagedExportFile::StagedExportFile(const QString& path, const QByteArray& bytes) : _file(path) {
  if (!_file.open(QIODevice::WriteOnly)) throw backupFault(_file.errorString());
  // The temporary file gets the final permissions before any byte is in it.
  if (!_file.setPermissions(kUserOnly)) throw backupFault(_file.errorString());
  if (_file.write(bytes) != bytes.size() || !_file.flush()) throw backupFault(_file.errorString());
  // On the disk now, so that keeping it is only a rename (a file system
  // without syncing is no fault, as for the commit).
  if (::fdatasync(_file.handle()) != 0 && errno != EINVAL)
    throw backupFault(QString::fromLocal8Bit(std::strerror(errno)));
}

void StagedExportFile::keep() {
  if (!_file.commit()) throw backupFault(_file.errorString());
}

QString restorePath(const QString& typed) { return typed.trimmed().remove(QLatin1Char('"')); }

Json readBackupFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) throw backupFault(QStringLiteral("There is no file at that path."));
  // A device or a pipe would never end or never answer.
  if (!info.isFile()) throw backupFault(QStringLiteral("That is not a file."));
  if (info.size() > kMaxBackupBytes) throw backupFault(QStringLiteral("The file is larger than 256 MiB."));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw backupFault(file.errorString());
  // One byte past the cap: a file that grew since it was looked at is refused too.
  const QByteArray bytes = file.read(kMaxBackupBytes + 1);
  if (bytes.size() > kMaxBackupBytes) throw backupFault(QStringLiteral("The file is larger than 256 MiB."));
  Json document = parseJson(bytes);
  if (document.is_discarded()) throw backupFault(QStringLiteral("The file is not readable JSON."));
  if (!document.is_object()) throw backupFault(QStringLiteral("The file does not hold a backup."));
  const auto app = document.find("app");
  if (app == document.end() || !app->is_string() || app->get<std::string>() != kBackupApp)
    throw backupFault(QStringLiteral("Not a Mirel Pindle backup"));
  return document;
}

}  // namespace mp
