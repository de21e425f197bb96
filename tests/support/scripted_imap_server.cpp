/*
 * Plays the server side of an IMAP talk over TLS, with the replies the test's handler returns.
 * Each new connection gets the greeting, and its bytes then go to _read(), which cuts them into
 * commands, passes tag and rest to the handler and writes back the answer. Unread input and the
 * go-ahead mark belong to the server, not to a socket, so clients are expected to talk one after
 * another. It works from signals alone and needs a running event loop.
 */
#include "support/scripted_imap_server.h"

#include "support/tls_fixture.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <stdexcept>

namespace mp::test {

ScriptedImapServer::ScriptedImapServer(QByteArray greeting, Handler handler)
    : _greeting(std::move(greeting)), _handler(std::move(handler)) {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(QSslCertificate(tlsFixture("server.pem")));
  config.setPrivateKey(QSslKey(tlsFixture("server.key"), QSsl::Rsa));
  _server.setSslConfiguration(config);
  // Port 0 lets the system pick a free port, which port() then reports, so tests running side by
  // side do not collide.
  if (!_server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("scripted IMAP server could not listen");
  QObject::connect(&_server, &QSslServer::pendingConnectionAvailable, &_server, [this] {
    while (auto* socket = qobject_cast<QSslSocket*>(_server.nextPendingConnection())) {
      ++_handshakes;
      if (!_greeting.isEmpty()) socket->write(_greeting);
      QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] { _read(socket); });
    }
  });
}

ScriptedImapServer::~ScriptedImapServer() {
  // Members die in reverse order, so _server and its child sockets go last, after the handler and
  // buffers that _read() uses. Aborting while those still live keeps a late readyRead from
  // reaching them.
  for (QSslSocket* socket : _server.findChildren<QSslSocket*>()) socket->abort();
}

void ScriptedImapServer::_read(QSslSocket* socket) {
  const QByteArray bytes = socket->readAll();
  _received += bytes;
  _pending += bytes;
  for (;;) {
    // Find the end of the command: a line break not inside an announced literal.
    qsizetype from = 0;
    qsizetype lf = -1;
    for (;;) {
      lf = _pending.indexOf('\n', from);
      if (lf < 0) return;
      const QByteArray line = _pending.left(lf).trimmed();
      const qsizetype open = line.lastIndexOf('{');
      if (line.endsWith('}') && open >= 0) {
        const qsizetype size = line.mid(open + 1, line.size() - open - 2).toLongLong();
        // With "A1 LOGIN {4}" and CRLF the line feed is at 13, so 14 + 4 = 18 bytes must be in
        // before the search goes on at 18, past any line break within the literal.
        if (_pending.size() < lf + 1 + size) {
          if (lf > _wentAhead) socket->write("+ go\r\n");  // once per literal
          _wentAhead = lf;
          return;
        }
        from = lf + 1 + size;
        continue;
      }
      break;
    }
    QByteArray command = _pending.left(lf);
    _pending.remove(0, lf + 1);
    // The mark is an offset into _pending, so it is void once a command has been cut off the
    // front.
    _wentAhead = -1;
    if (command.endsWith('\r')) command.chop(1);
    const qsizetype space = command.indexOf(' ');
    const Answer answer = _handler(command.left(space), command.mid(space + 1));
    socket->write(answer.send);
    if (answer.close) {
      socket->flush();
      socket->disconnectFromHost();
      return;
    }
  }
}

ScriptedImapServer::Answer ScriptedImapServer::standard(const QByteArray& tag, const QByteArray& command, int exists) {
  const QByteArray verb = command.left(command.indexOf(' ')).toUpper();
  if (command.toUpper().startsWith("LOGIN")) return {tag + " OK Logged in\r\n"};
  if (verb == "SELECT") return {"* " + QByteArray::number(exists) + " EXISTS\r\n" + tag + " OK [READ-WRITE] done\r\n"};
  if (command.toUpper() == "LOGOUT") return {"* BYE bye\r\n" + tag + " OK done\r\n", true};
  return {tag + " BAD unexpected\r\n"};
}

}  // namespace mp::test
