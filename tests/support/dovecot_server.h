#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

namespace mp::test {

// A private Dovecot IMAP server for one test: its own folder, a passwd-file,
// one Maildir per user, TLS required with the test certificate (tests/fixtures/tls),
// listening on 127.0.0.1 on a free port. Stopped when it goes.
class DovecotServer {
 public:
  // Why no server can be started here, or none when one can.
  static std::optional<QString> missing();

  // Users as (name, password); the password may hold any character but ":" and line breaks.
  explicit DovecotServer(std::vector<std::pair<QString, QString>> users);
  ~DovecotServer();
  DovecotServer(const DovecotServer&) = delete;
  DovecotServer& operator=(const DovecotServer&) = delete;

  // Whether it answers; `error()` says why not.
  bool running() const { return _running; }
  const QString& error() const { return _error; }
  int port() const { return _port; }

  // Puts a whole message (RFC 5322 text, "\n" or "\r\n" lines) into the user's inbox,
  // seen or not; messages get UIDs in the order they are put.
  void deliver(const QString& user, const QByteArray& message, bool seen = false);

 private:
  QString _maildir(const QString& user) const;
  void _ownForMail(const QString& path) const;

  QTemporaryDir _dir;  // its path holds no space: Dovecot's settings split on them
  QProcess _process;
  int _port = 0;
  bool _running = false;
  QString _error;
  int _delivered = 0;
  int _mailUid = -1;
  int _mailGid = -1;
};

}  // namespace mp::test
