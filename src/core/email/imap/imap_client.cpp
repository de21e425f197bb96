#include "core/email/imap/imap_client.h"

#include "core/email/imap/imap_error.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace mp {

namespace {

std::string textOf(const QByteArray& bytes) { return QString::fromUtf8(bytes).toStdString(); }

// A LOGIN argument: a quoted string, or a literal when quoting cannot carry it.
bool needsLiteral(const QByteArray& bytes) {
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '\r' || u == '\n' || u == 0 || u >= 0x80) return true;
  }
  return false;
}

void appendArgument(std::vector<QByteArray>& pieces, const QByteArray& value) {
  if (needsLiteral(value)) {
    pieces.back() += '{' + QByteArray::number(value.size()) + "}\r\n";
    pieces.push_back(value);
    return;
  }
  QByteArray quoted = "\"";
  for (const char c : value) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  pieces.back() += quoted + '"';
}

void readFetch(const ImapResponse& r, std::vector<ImapMessage>& out) {
  if (r.name != "FETCH" || !r.number || r.values.empty() || !r.values[0].isList()) return;
  ImapMessage* m = nullptr;
  for (auto& known : out)
    if (known.sequence == *r.number) m = &known;  // a later FETCH of the same message adds to it
  if (!m) {
    out.push_back(ImapMessage{.sequence = *r.number});
    m = &out.back();
  }
  const auto& items = r.values[0].items;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    const QByteArray key = items[i].str().toUpper();
    const ImapValue& value = items[i + 1];
    if (key == "UID") {
      m->uid = value.number();
    } else if (key == "FLAGS" && value.isList()) {
      m->flags.clear();
      for (const auto& flag : value.items) m->flags.append(flag.str());
    } else if (key == "ENVELOPE" && value.isList()) {
      m->envelope = value;
    } else if (key.startsWith("BODY[]")) {
      m->body = value.str();
    }
  }
}

}  // namespace

ImapClient::ImapClient(Options options) : _options(std::move(options)), _parser(_options.cap) {}

ImapClient::~ImapClient() {
  if (!_socket) return;
  _socket->disconnect();
  _socket->abort();
  // The last step of an operation may run inside one of the socket's own signals.
  _socket.release()->deleteLater();
}

void ImapClient::_wake() {
  if (!_waiter) return;
  Completion waiter = *_waiter;
  _waiter.reset();
  waiter.finish();
}

void ImapClient::_fail(std::exception_ptr failure) {
  if (!_failure) _failure = failure;
  if (_socket) _socket->abort();
  _wake();
}

void ImapClient::_arm(Duration limit, const char* what) {
  const std::string sentence = std::string("The mail server timed out ") + what + ".";
  _deadline.start(limit, [this, sentence] { _fail(std::make_exception_ptr(ImapError(sentence, true))); });
}

QCoro::Task<> ImapClient::connectTls(QString host, int port) {
  _socket = std::make_unique<QSslSocket>();
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!_options.authorities.isEmpty()) tls.addCaCertificates(_options.authorities);
  _socket->setSslConfiguration(tls);
  QSslSocket* socket = _socket.get();
  QObject::connect(socket, &QSslSocket::encrypted, socket, [this] {
    _encrypted = true;
    _wake();
  });
  QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
    try {
      _parser.feed(socket->readAll());
    } catch (const ImapError&) {
      _fail(std::current_exception());
      return;
    }
    _wake();
  });
  QObject::connect(socket, &QSslSocket::errorOccurred, socket, [this, socket](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError && _encrypted) {
      _closed = true;
      _wake();
      return;
    }
    const bool tlsFailure = error == QAbstractSocket::SslHandshakeFailedError;
    _fail(std::make_exception_ptr(ImapError(
        (tlsFailure ? "The secure connection to the mail server failed: " : "Could not connect to the mail server: ") +
            socket->errorString().toStdString(),
        true)));
  });
  QObject::connect(socket, &QSslSocket::disconnected, socket, [this] {
    _closed = true;
    _wake();
  });

  _arm(_options.connectTimeout, "while connecting");
  socket->connectToHostEncrypted(host, static_cast<quint16>(port));
  while (!_encrypted) {
    if (_failure) std::rethrow_exception(_failure);
    if (_closed) throw ImapError("The mail server closed the connection.", true);
    _waiter = Completion();
    co_await *_waiter;
  }
  _arm(_options.greetingTimeout, "before its greeting");
  const ImapResponse greeting = co_await _next();
  _deadline.stop();
  if (greeting.type != ImapResponse::Type::untagged || (greeting.status != "OK" && greeting.status != "PREAUTH"))
    throw ImapError("The mail server refused the connection: " + textOf(greeting.text));
}

QCoro::Task<ImapResponse> ImapClient::_next() {
  for (;;) {
    // Responses already read come first, even when the connection failed after them.
    if (_parser.hasResponse()) co_return _parser.take();
    if (_failure) std::rethrow_exception(_failure);
    if (_closed) throw ImapError("The mail server closed the connection.", true);
    _waiter = Completion();
    co_await *_waiter;
  }
}

QByteArray ImapClient::_nextTag() { return "a" + QByteArray::number(++_tags); }

QCoro::Task<ImapResponse> ImapClient::_simple(const char* name, const QByteArray& line, Untagged onUntagged) {
  std::vector<QByteArray> pieces;
  pieces.push_back(_nextTag() + ' ' + line);
  return _command(name, std::move(pieces), std::move(onUntagged));
}

QCoro::Task<ImapResponse> ImapClient::_command(const char* name, std::vector<QByteArray> pieces, Untagged onUntagged) {
  if (!_socket) throw ImapError("Not connected to the mail server.");
  const QByteArray tag = pieces.front().left(pieces.front().indexOf(' '));
  pieces.back() += "\r\n";
  _arm(_options.commandTimeout, "waiting for an answer");
  _socket->write(pieces.front());
  std::size_t sent = 1;
  for (;;) {
    const ImapResponse r = co_await _next();
    if (r.type == ImapResponse::Type::continuation) {
      if (sent >= pieces.size()) continue;  // not ours to answer
      _socket->write(pieces[sent++]);
      continue;
    }
    if (r.type == ImapResponse::Type::untagged) {
      if (onUntagged) onUntagged(r);
      continue;
    }
    if (r.tag != tag) continue;
    _deadline.stop();
    if (r.status != "OK") throw ImapError(std::string(name) + " failed: " + textOf(r.text));
    co_return r;
  }
}

std::vector<QByteArray> ImapClient::loginPieces(const QByteArray& tag, const QString& user, const QString& password) {
  std::vector<QByteArray> pieces{tag + " LOGIN "};
  appendArgument(pieces, user.toUtf8());
  pieces.back() += ' ';
  appendArgument(pieces, password.toUtf8());
  return pieces;
}

QCoro::Task<> ImapClient::login(QString user, QString password) {
  co_await _command("LOGIN", loginPieces(_nextTag(), user, password), {});
}

QCoro::Task<std::uint64_t> ImapClient::selectInbox() {
  std::uint64_t exists = 0;
  co_await _simple("SELECT", QByteArray("SELECT INBOX"), [&exists](const ImapResponse& r) {
    if (r.name == "EXISTS" && r.number) exists = *r.number;
  });
  co_return exists;
}

QCoro::Task<std::vector<ImapMessage>> ImapClient::fetch(QByteArray set, QByteArray items, bool byUid) {
  std::vector<ImapMessage> out;
  co_await _simple("FETCH", (byUid ? "UID FETCH " : "FETCH ") + set + ' ' + items,
                    [&out](const ImapResponse& r) { readFetch(r, out); });
  co_return out;
}

QCoro::Task<> ImapClient::store(QByteArray uidSet, bool add, QByteArray flag) {
  co_await _simple("STORE", "UID STORE " + uidSet + (add ? " +FLAGS.SILENT (" : " -FLAGS.SILENT (") + flag + ')');
}

QCoro::Task<> ImapClient::logout() {
  if (!_socket || _failure || _closed) co_return;
  try {
    co_await _simple("LOGOUT", QByteArray("LOGOUT"));
  } catch (const ImapError&) {
    _socket->abort();
    throw;
  }
  _socket->disconnectFromHost();
}

}  // namespace mp
