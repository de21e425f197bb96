#include "core/store/durable_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace mp {

namespace {

[[noreturn]] void fail(int error) { throw FileError(std::strerror(error)); }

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
  int release() { return std::exchange(_fd, -1); }

 private:
  int _fd;
};

void syncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  Fd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: some file systems refuse it
}

}  // namespace

void writeFile(const QString& path, const QByteArray& bytes, unsigned mode, Flush flush) {
  const QByteArray name = QFile::encodeName(path);
  Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (fd.get() < 0) fail(errno);
  if (::fchmod(fd.get(), mode) != 0) fail(errno);
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd.get(), data, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    data += n;
    left -= n;
  }
  if (flush == Flush::ToDisk && ::fsync(fd.get()) != 0) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
}

void replaceFile(const QString& from, const QString& to) {
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) fail(errno);
  syncFolderOf(to);
}

std::optional<QByteArray> readWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

void makeFolder(const QString& path, unsigned mode) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QString built;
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
  if (::stat(QFile::encodeName(absolute).constData(), &st) != 0) fail(errno);
  if (!S_ISDIR(st.st_mode)) fail(ENOTDIR);
}

}  // namespace mp
