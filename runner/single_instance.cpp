#include "runner/single_instance.h"

#include "runner/wake_listener.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mp::runner {

namespace {

constexpr char kWakeByte = 'W';

// One instance per desktop session, as a session-local name would give.
QString sessionKey() {
  QByteArray key = qgetenv("XDG_SESSION_ID");
  if (key.isEmpty()) key = qgetenv("WAYLAND_DISPLAY");
  if (key.isEmpty()) key = qgetenv("DISPLAY");
  if (key.isEmpty()) return QStringLiteral("default");
  QString clean;
  for (char c : key) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    clean += plain ? QChar::fromLatin1(c) : QChar(u'_');
  }
  return clean;
}

// A folder of ours alone: a real directory (no link), owned by us, 0700.
bool isPrivateFolder(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// A folder of ours made (with any missing parents) 0700, or none when what
// is there is not ours alone.
std::optional<QString> privateFolderAt(const QByteArray& path) {
  if (path.isEmpty()) return std::nullopt;
  const qsizetype slash = path.lastIndexOf('/');
  if (slash > 0 && ::access(path.left(slash).constData(), F_OK) != 0) {
    if (!QDir().mkpath(QFile::decodeName(path.left(slash)))) return std::nullopt;
    ::chmod(path.left(slash).constData(), 0700);
  }
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!isPrivateFolder(path)) return std::nullopt;
  return QFile::decodeName(path);
}

QString instanceBase(const QString& folder) {
  return folder + QStringLiteral("/MirelPindle.SingleInstance-") + sessionKey();
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent) {
  _folders = folder.isEmpty() ? sessionCandidates() : QStringList{folder};
  if (!_folders.isEmpty()) _socketPath = instanceBase(_folders.front()) + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
  delete _server;
  _server = nullptr;
  if (_lockFd >= 0) ::close(_lockFd);
  _lockFd = -1;
}

QStringList SingleInstance::sessionCandidates() {
  QStringList candidates;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) candidates.append(QFile::decodeName(runtime));
  const QString uid = QString::number(::getuid());
  candidates.append(QDir::tempPath() + QStringLiteral("/mirelpindle-") + uid);
  QByteArray cache = qgetenv("XDG_CACHE_HOME");
  if (cache.isEmpty() && !qgetenv("HOME").isEmpty()) cache = qgetenv("HOME") + "/.cache";
  if (!cache.isEmpty()) candidates.append(QFile::decodeName(cache) + QStringLiteral("/mirelpindle-session-") + uid);
  return candidates;
}

QString SingleInstance::sessionFolder() {
  for (const QString& candidate : sessionCandidates()) {
    if (const auto folder = privateFolderAt(QFile::encodeName(candidate))) return *folder;
  }
  return {};
}

SingleInstance::Start SingleInstance::acquire() {
  for (const QString& candidate : std::as_const(_folders)) {
    // Someone else's folder, or one others can reach, must not take our lock or socket.
    const auto folder = privateFolderAt(QFile::encodeName(candidate));
    if (!folder) continue;
    const QString base = instanceBase(*folder);
    const QByteArray path = QFile::encodeName(base + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st {};
    // Only a plain file of ours can be the lock every start agrees on.
    if (fd < 0) continue;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
      ::close(fd);
      continue;
    }
    _socketPath = base + QStringLiteral(".socket");
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      _lockFd = fd;
      return Start::First;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    if (held) return Start::Another;
  }
  return Start::First;
}

void SingleInstance::wakeRunningInstance() const {
  const QByteArray path = QFile::encodeName(_socketPath);
  sockaddr_un address{};
  if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) return;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  // Non-blocking: a running instance that is still starting (or stuck) is not waited for.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    (void)::send(fd, &kWakeByte, 1, MSG_NOSIGNAL);
  ::close(fd);
}

void SingleInstance::listen() {
  if (_lockFd < 0 || _server) return;
  _server = new WakeListener(this);
  // We hold the lock, so a socket left at the path is from an instance that died.
  QString error;
  if (!_server->listen(_socketPath, &error)) {
    std::fprintf(stderr, "single instance: cannot listen: %s\n", qPrintable(error));
    return;
  }
  connect(_server, &WakeListener::received, this, [this](char byte) {
    if (byte == kWakeByte) emit wakeRequested();
  });
}

}  // namespace mp::runner
