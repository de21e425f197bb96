/*
 * Does the file work under the stores with POSIX and Linux calls: fresh writes, atomic
 * replacement, bounded reads, and moving damaged files out of the way. A document is replaced in
 * two steps: writeFile fills a temporary file, then replaceFile renames it over the real name, so
 * a reader sees the old content or the new, never a mixture. The writing functions throw
 * FileError, while the reading ones report a status and reason instead. No state is kept between
 * calls.
 */
#include "core/store/durable_file.h"

#include "core/time/clock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace mp {

namespace {

// The message is built before the throw unwinds the stack, so a close in ~Fd that changes errno
// cannot alter it.
[[noreturn]] void fail(int error) { throw FileError(std::strerror(error)); }

// A long file is read into fresh memory: its pages are set up in one call
// rather than one fault each as the read fills them, which costs much more.
void prefault(QByteArray& buffer) {
  // Only whole pages inside the buffer are touched: the start is rounded up and the end down. With
  // 4096-byte pages, a buffer from address 5000 to 20000 gives 8192 to 16384, two pages; a buffer
  // that spans no whole page is skipped.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(buffer.data()) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(buffer.data()) + static_cast<std::uintptr_t>(buffer.size())) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);  // a hint: failure is harmless
}

// Keeps a descriptor closed on every exit path.
class Fd {
 public:
  explicit Fd(int fd) : _fd(fd) {}
  ~Fd() {
    if (_fd >= 0) ::close(_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return _fd; }
  // Hands the descriptor over and leaves -1 behind, so the destructor does not close it a second
  // time.
  int release() { return std::exchange(_fd, -1); }

 private:
  int _fd;
};

// A rename is recorded in the folder, not in the file, so the folder itself has to be synced for
// the new name to survive a power loss.
void syncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  Fd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: some file systems refuse it
}

}  // namespace

void writeFile(const QString& path, const QByteArray& bytes, unsigned mode, Flush flush) {
  const QByteArray name = QFile::encodeName(path);
  // A planted link or an old file under the name is removed, so the write can
  // never reach anything but a file made here.
  if (::unlink(name.constData()) != 0 && errno != ENOENT) fail(errno);
  // O_EXCL makes the open fail if something takes the name again after the unlink.
  Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (fd.get() < 0) fail(errno);
  // The umask can take bits away from the mode given to open; this sets it exactly.
  if (::fchmod(fd.get(), mode) != 0) fail(errno);
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    // A write may accept only part of the bytes, so the pointer and the count advance by what was
    // taken.
    const ssize_t n = ::write(fd.get(), data, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    data += n;
    left -= n;
  }
  // Must precede the close, and the caller's rename: otherwise the new name could reach the disk
  // before the content does.
  if (flush == Flush::ToDisk && ::fsync(fd.get()) != 0) fail(errno);
  // Closing can still report a failed write, so it is done here, where the result can be thrown,
  // and not left to ~Fd.
  if (::close(fd.release()) != 0) fail(errno);
}

void replaceFile(const QString& from, const QString& to) {
  // Both names must be on one file system, or the rename fails.
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) fail(errno);
  syncFolderOf(to);
}

FileRead readRegularFile(const QString& path, qint64 limit) {
  const auto refused = [](QString why) { return FileRead{FileRead::Status::Refused, {}, std::move(why)}; };
  const QByteArray name = QFile::encodeName(path);
  // Non-blocking, so a pipe planted under the name cannot hold the open.
  Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {};
    if (errno == ELOOP) return refused(QStringLiteral("it is a link"));
    return refused(QString::fromLocal8Bit(std::strerror(errno)));
  }
  struct stat st {};
  // Type and size are asked of the open descriptor, not of the path, so they describe the very
  // file that is read below.
  if (::fstat(fd.get(), &st) != 0) return refused(QString::fromLocal8Bit(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) return refused(QStringLiteral("it is not a regular file"));
  if (st.st_size > limit) return refused(QStringLiteral("it is larger than %1 bytes").arg(limit));
  FileRead read{FileRead::Status::Read, QByteArray(static_cast<qsizetype>(st.st_size), Qt::Uninitialized), {}};
  prefault(read.bytes);
  qsizetype have = 0;
  for (;;) {
    // One byte more than the size, to notice a file that grew meanwhile.
    if (have == read.bytes.size()) {
      if (read.bytes.size() >= limit) return refused(QStringLiteral("it is larger than %1 bytes").arg(limit));
      read.bytes.resize(std::min<qint64>(limit, read.bytes.size() + 65536));
    }
    // A 10-byte file fills the buffer on the first read, the buffer then grows to 65546 bytes, the
    // next read returns 0, and the truncate after the loop brings it back to 10.
    const ssize_t n = ::read(fd.get(), read.bytes.data() + have, static_cast<size_t>(read.bytes.size() - have));
    if (n < 0) {
      if (errno == EINTR) continue;
      return refused(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (n == 0) break;
    have += n;
  }
  read.bytes.truncate(have);
  return read;
}

std::optional<QByteArray> readWholeFile(const QString& path) {
  FileRead read = readRegularFile(path);
  if (read.status != FileRead::Status::Read) return std::nullopt;
  return std::move(read.bytes);
}

QString setAside(const QString& path, const QString& stamp) {
  const QByteArray from = QFile::encodeName(path);
  const QString base = path + QStringLiteral(".damaged-") + stamp;
  // Tries "<base>", then "<base>-2", "<base>-3" and so on up to 1000. The kernel refuses a taken
  // name within the rename itself, which leaves no gap between checking and moving. Any error
  // other than a taken name ends the search at once.
  for (int n = 1;; ++n) {
    const QString to = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0) {
      syncFolderOf(to);
      return to;
    }
    if (errno != EEXIST || n >= 1000) fail(errno);
  }
}

void setAsideDamaged(const QString& path, const QString& stamp, const QString& problem, const char* area) {
  // Messages show file names without their folder.
  const QString name = QFileInfo(path).fileName();
  try {
    const QString kept = setAside(path, stamp);
    std::fprintf(stderr, "%s: \"%s\" cannot be read (%s); kept as \"%s\"\n", area, qUtf8Printable(name),
                 qUtf8Printable(problem), qUtf8Printable(QFileInfo(kept).fileName()));
  } catch (const FileError& e) {
    std::fprintf(stderr, "%s: \"%s\" cannot be read (%s) nor moved aside: %s\n", area, qUtf8Printable(name),
                 qUtf8Printable(problem), e.what());
  }
}

QString damageStamp() { return now().local().toString(QStringLiteral("yyyyMMdd-HHmmss")); }

void makeFolder(const QString& path, unsigned mode) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QString built;
  // For "/a/b/c" this makes "/a", "/a/b" and "/a/b/c" in turn. Folders already there keep their
  // mode.
  for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    built += QLatin1Char('/') + part;
    const QByteArray name = QFile::encodeName(built);
    if (::mkdir(name.constData(), mode) == 0) {
      ::chmod(name.constData(), mode);  // mkdir honours the umask
      continue;
    }
    if (errno != EEXIST) fail(errno);
  }
  struct stat st {};
  // mkdir also reports EEXIST when the name belongs to a plain file, so the result is checked to
  // be a folder.
  if (::stat(QFile::encodeName(absolute).constData(), &st) != 0) fail(errno);
  if (!S_ISDIR(st.st_mode)) fail(ENOTDIR);
}

}  // namespace mp
