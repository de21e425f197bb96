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

// Writes `bytes` to `path` (created with `mode`, or truncated and set to it);
// with Flush::ToDisk it is on the disk when this returns. Throws FileError.
void writeFile(const QString& path, const QByteArray& bytes, unsigned mode, Flush flush = Flush::ToDisk);

// Renames `from` over `to` atomically and makes the rename durable. Throws FileError.
void replaceFile(const QString& from, const QString& to);

// The whole content of `path`, or nothing when it is missing or unreadable.
std::optional<QByteArray> readWholeFile(const QString& path);

// Creates `path` with its missing parents; a folder this creates gets `mode`.
// Throws FileError.
void makeFolder(const QString& path, unsigned mode);

}  // namespace mp
