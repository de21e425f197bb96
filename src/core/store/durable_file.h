#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace mp {

// A file operation that failed; the message is the platform's description.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Flush { ToDisk, Later };

// Writes `bytes` to a fresh file at `path`, created with `mode`; whatever had
// that name (a file, a link) is removed first, never written through. With
// Flush::ToDisk it is on the disk when this returns. Throws FileError.
void writeFile(const QString& path, const QByteArray& bytes, unsigned mode, Flush flush = Flush::ToDisk);

// Renames `from` over `to` atomically and makes the rename durable. Throws FileError.
void replaceFile(const QString& from, const QString& to);

// Larger files are not read: no document of ours comes near it.
inline constexpr qint64 kMaxReadBytes = qint64(512) << 20;

// What reading a file gave: its content, nothing because it is missing, or
// nothing because it is no regular file of a sane size or cannot be read.
struct FileRead {
  enum class Status { Read, Missing, Refused };
  Status status = Status::Missing;
  QByteArray bytes;
  QString problem;  // why it was refused
};

// Reads `path` only when it is a regular file (never through a link, never
// waiting on a pipe) no larger than `limit`.
FileRead readRegularFile(const QString& path, qint64 limit = kMaxReadBytes);

// The whole content of `path`, or nothing when it is missing or refused (see readRegularFile).
std::optional<QByteArray> readWholeFile(const QString& path);

// Renames a damaged `path` to "<path>.damaged-<stamp>" (a number added when that
// name is taken: nothing is ever overwritten) and returns the new name. Throws FileError.
QString setAside(const QString& path, const QString& stamp);

// Sets aside a file that cannot be read (see setAside) with one line on stderr,
// "<area>: ..." saying why and where it went; a failure to move it is said too.
void setAsideDamaged(const QString& path, const QString& stamp, const QString& problem, const char* area);

// The stamp for set-aside copies found now (local time); UI thread.
QString damageStamp();

// Creates `path` with its missing parents; a folder this creates gets `mode`.
// Throws FileError.
void makeFolder(const QString& path, unsigned mode);

}  // namespace mp
