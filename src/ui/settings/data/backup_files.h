#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace mp {

// The files the data section writes and reads: the full backup, the calendar
// export and the copy kept before a restore. Blocking; run off the UI thread
// where a file may be large.

// Where exports go: the user's Downloads folder (made when missing), else
// Documents. Throws std::runtime_error when neither can be had.
QString exportFolder();

// "MirelPindle-backup-20260307-0905.json": named by the local minute, so a
// second backup in the same minute replaces the first.
QString backupFileName(Time at);
// "MirelPindle-20260307.ics": named by the local day.
QString calendarFileName(Time at);
// "MirelPindle-before-restore-20260307-090512.json".
QString beforeRestoreFileName(Time at);

// A backup file's document is indented by one space per level.
inline constexpr int kBackupIndent = 1;
// A backup document as its file holds it.
QByteArray backupText(const Json& document);

// Writes `bytes` to `path` whole (a reader never sees half a file, and a
// failed write leaves the old file) and readable by the user only: a backup
// holds private calendar links. Throws std::runtime_error with the reason.
void writeExportFile(const QString& path, const QByteArray& bytes);

// An export written as writeExportFile writes it, in two steps: the bytes go
// to a temporary file beside `path` and onto the disk first, and the file
// takes its name only when kept. One never kept leaves nothing behind. Both
// steps block and throw std::runtime_error with the reason.
class StagedExportFile {
 public:
  StagedExportFile(const QString& path, const QByteArray& bytes);
  void keep();

 private:
  QSaveFile _file;
};

// The path typed for a restore: surrounding white space trimmed, then every
// double-quote removed (a path copied from a file manager comes quoted).
QString restorePath(const QString& typed);

// The largest backup a restore reads.
inline constexpr qint64 kMaxBackupBytes = 256LL * 1024 * 1024;
// What restore accepts as a backup's "app".
inline constexpr char kBackupApp[] = "Mirel Pindle";

// Reads the backup document at `path`: a regular file of at most
// kMaxBackupBytes holding a JSON object whose "app" is exactly "Mirel Pindle".
// Throws std::runtime_error with the sentence to show after "Restore failed: ".
Json readBackupFile(const QString& path);

}  // namespace mp
