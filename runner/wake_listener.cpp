/*
 * Turns a byte sent over a Unix socket by a process of the same user into a signal, driven by the
 * Qt event loop. Each accepted descriptor belongs to a small child object that ends itself after
 * its first read, on hang-up or at the idle limit. When accepting fails for lack of resources, a
 * timer takes over from the notifier until the next attempt.
 */
#include "runner/wake_listener.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mp::runner {

namespace {

constexpr int kIdleMs = 1000;   // a waking start sends its byte at once
constexpr int kRetryMs = 200;   // after running out of descriptors

bool peerIsThisUser(int fd) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid();
}

// One accepted connection: read one byte, or close after the idle limit.
class WakeConnection : public QObject {
 public:
  WakeConnection(int fd, WakeListener* listener) : QObject(listener), _fd(fd), _notifier(fd, QSocketNotifier::Read) {
    connect(&_notifier, &QSocketNotifier::activated, this, [this, listener] {
      char byte = 0;
      const ssize_t n = ::recv(_fd, &byte, 1, MSG_DONTWAIT);
      // Not ready yet, so the connection stays. End of stream (n == 0) and other errors go on to
      // be closed without a signal.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      const bool fromUser = n == 1 && peerIsThisUser(_fd);
      // Frees the descriptor before any slot runs. The object itself survives until the event loop
      // deletes it, because its own notifier is still calling this lambda.
      finish();
      // One byte is the whole message; anything more is not read.
      if (fromUser) emit listener->received(byte);
    });
    _idle.setSingleShot(true);
    connect(&_idle, &QTimer::timeout, this, [this] { finish(); });
    _idle.start(kIdleMs);
  }
  ~WakeConnection() override { close(); }

 private:
  // Reached from finish() and again from the destructor; _fd at -1 makes the second call do
  // nothing.
  void close() {
    if (_fd < 0) return;
    _notifier.setEnabled(false);
    _idle.stop();
    ::close(_fd);
    _fd = -1;
  }
  void finish() {
    close();
    deleteLater();
  }

  int _fd;
  QSocketNotifier _notifier;
  QTimer _idle;
};

}  // namespace

WakeListener::WakeListener(QObject* parent) : QObject(parent) {
  _retry.setSingleShot(true);
  connect(&_retry, &QTimer::timeout, this, [this] {
    // Enabled first, because acceptPending() may have to switch it off again.
    if (_notifier) _notifier->setEnabled(true);
    acceptPending();
  });
}

WakeListener::~WakeListener() {
  delete _notifier;
  if (_fd >= 0) {
    ::close(_fd);
    ::unlink(_path.constData());
  }
}

bool WakeListener::listen(const QString& path, QString* error) {
  _path = QFile::encodeName(path);
  sockaddr_un address{};
  // The length must stay below the array size, so the zeroed struct still ends the name with a
  // null byte.
  if (_path.isEmpty() || size_t(_path.size()) >= sizeof address.sun_path) {
    *error = QStringLiteral("socket path too long");
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, _path.constData(), size_t(_path.size()));
  ::unlink(_path.constData());
  _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (_fd < 0 || ::bind(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(_path.constData(), 0600) != 0 || ::listen(_fd, SOMAXCONN) != 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    return false;
  }
  _notifier = new QSocketNotifier(_fd, QSocketNotifier::Read);
  connect(_notifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
  return true;
}

void WakeListener::acceptPending() {
  if (_fd < 0) return;
  for (;;) {
    const int connection = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection >= 0) {
      new WakeConnection(connection, this);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    // Out of descriptors (or memory): the waiting connections stay queued;
    // idle ones closing frees room, so try again shortly.
    _notifier->setEnabled(false);
    // The notifier stays off until this fires; with connections still queued it would wake the
    // event loop over and over.
    _retry.start(kRetryMs);
    return;
  }
}

}  // namespace mp::runner
