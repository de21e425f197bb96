#include "runner/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool peerIsThisUser(const QLocalSocket* socket) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  return ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
         cred.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent) {
  if (folder.isEmpty()) folder = sessionFolder();
  if (folder.isEmpty()) return;
  const QString base = folder + QStringLiteral("/MirelPindle.SingleInstance-") + sessionKey();
  _lockPath = base + QStringLiteral(".lock");
  _socketPath = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() {
  if (_lockFd >= 0) ::close(_lockFd);
}

QString SingleInstance::sessionFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) return QString::fromLocal8Bit(runtime);
  const QByteArray fallback = QFile::encodeName(QDir::tempPath()) + "/mirelpindle-" + QByteArray::number(::getuid());
  if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST) return {};
  // Someone else's folder under that name must not take our lock or socket.
  return isPrivateFolder(fallback) ? QFile::decodeName(fallback) : QString();
}

SingleInstance::Start SingleInstance::acquire() {
  if (_lockPath.isEmpty()) return Start::First;
  const QByteArray path = QFile::encodeName(_lockPath);
  _lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (_lockFd < 0) return Start::First;
  if (::flock(_lockFd, LOCK_EX | LOCK_NB) == 0) return Start::First;
  const bool held = errno == EWOULDBLOCK;
  ::close(_lockFd);
  _lockFd = -1;
  return held ? Start::Another : Start::First;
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
  _server = new QLocalServer(this);
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so a socket left at the path is from an instance that died.
  QLocalServer::removeServer(_socketPath);
  if (!_server->listen(_socketPath)) {
    std::fprintf(stderr, "single instance: cannot listen: %s\n", qPrintable(_server->errorString()));
    return;
  }
  connect(_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readWake(socket); });
      if (socket->bytesAvailable() > 0) readWake(socket);
    }
  });
}

void SingleInstance::readWake(QLocalSocket* socket) {
  char byte = 0;
  const bool woken = socket->getChar(&byte) && byte == kWakeByte && peerIsThisUser(socket);
  // One byte is the whole message; anything more is not read.
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  if (woken) emit wakeRequested();
}

}  // namespace mp::runner
