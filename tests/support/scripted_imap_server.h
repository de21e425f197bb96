#pragma once

#include <QByteArray>
#include <QSslServer>

#include <functional>
#include <memory>

class QSslSocket;

namespace mp::test {

// A TLS IMAP peer on 127.0.0.1 that follows a script, for the faults a real
// server will not make on cue. It sends `greeting` once the handshake is done
// (nothing when empty), reads each command line (a literal is accepted with
// "+ go" and joined into the line) and answers through the handler.
class ScriptedImapServer {
 public:
  struct Answer {
    QByteArray send;     // sent as is
    bool close = false;  // then the connection is dropped
  };
  // `tag` and the command after it (literal bytes included, no final CRLF).
  using Handler = std::function<Answer(const QByteArray& tag, const QByteArray& command)>;

  ScriptedImapServer(QByteArray greeting, Handler handler);
  ~ScriptedImapServer();

  int port() const { return _server.serverPort(); }
  // Everything every client sent, in order.
  const QByteArray& received() const { return _received; }
  int handshakes() const { return _handshakes; }

  // The usual answers: greeting, LOGIN, SELECT of `exists` messages, LOGOUT.
  static Answer standard(const QByteArray& tag, const QByteArray& command, int exists = 3);
  static constexpr const char* kGreeting = "* OK ready\r\n";

 private:
  void _read(QSslSocket* socket);

  QSslServer _server;
  QByteArray _greeting;
  Handler _handler;
  QByteArray _received;
  QByteArray _pending;
  qsizetype _wentAhead = -1;  // the line end whose literal got its go-ahead
  int _handshakes = 0;
};

}  // namespace mp::test
