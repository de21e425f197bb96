/*
 * Runs IMAP commands as coroutines over one TLS socket. Socket signals feed bytes to the parser
 * and wake the single waiter; the waiting coroutine then takes parsed responses until the one with
 * its own tag arrives, passing untagged ones to the command's callback. Connecting comes first,
 * then login, selecting the inbox, and fetching or storing. A failure is recorded once and stays,
 * so later waits throw it too. Waking can end the operation and destroy the client, so code that
 * wakes must not touch members afterwards.
 */
#include "core/email/imap/imap_client.h"

#include "core/email/imap/imap_error.h"

#include <QSignalBlocker>
#include <QSslConfiguration>
#include <QSslSocket>

#include <unordered_map>
#include <utility>

namespace mp {

namespace {

std::string textOf(const QByteArray& bytes) { return QString::fromUtf8(bytes).toStdString(); }

// A LOGIN argument: a quoted string, or a literal when quoting cannot carry it.
bool needsLiteral(const QByteArray& bytes) {
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    // A quoted string cannot hold line breaks or NUL, and bytes from 0x80 up are not plain ASCII.
    if (u == '\r' || u == '\n' || u == 0 || u >= 0x80) return true;
  }
  return false;
}

void appendArgument(std::vector<QByteArray>& pieces, const QByteArray& value) {
  if (needsLiteral(value)) {
    // The size counts bytes, not characters. The piece ends here because the server must answer
    // before the literal's bytes may be sent.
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

// Bytes handed to the parser at a time, so one burst from the server never holds the thread long.
constexpr qint64 kSlice = 64 * 1024;

// The numbers a FETCH asked for: "7", "60:100" or "3,9:12".
class AskedSet {
 public:
  // Parts that don't read as numbers, such as "*", are skipped, and a reversed range is turned
  // round. "3,9:12" has size 1 + 4 = 5; overlapping ranges count twice, so the size is an upper
  // limit on the distinct numbers.
  explicit AskedSet(const QByteArray& set) {
    for (const QByteArray& part : set.split(',')) {
      const qsizetype colon = part.indexOf(':');
      bool okFirst = false, okLast = false;
      std::uint64_t first = part.left(colon < 0 ? part.size() : colon).toULongLong(&okFirst);
      std::uint64_t last = colon < 0 ? first : part.mid(colon + 1).toULongLong(&okLast);
      if (!okFirst || (colon >= 0 && !okLast)) continue;
      if (first > last) std::swap(first, last);
      _ranges.emplace_back(first, last);
      _size += last - first + 1;
    }
  }
  bool contains(std::uint64_t n) const {
    for (const auto& [first, last] : _ranges)
      if (n >= first && n <= last) return true;
    return false;
  }
  std::uint64_t size() const { return _size; }

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> _ranges;
  std::uint64_t _size = 0;
};

// Gathers the FETCH replies of the messages asked for, at most one per number asked;
// anything else a server sends is dropped.
class FetchCollector {
 public:
  FetchCollector(const QByteArray& set, bool byUid) : _asked(set), _byUid(byUid) {}

  // Moves the envelope and body out of the response, so the caller must not read them afterwards.
  void take(ImapResponse& r) {
    if (r.name != "FETCH" || !r.number || r.values.empty() || !r.values[0].isList()) return;
    auto& items = r.values[0].items;
    // Keyed by sequence number because every FETCH reply carries one, while a later reply may
    // leave out the UID. With `_byUid`, the first reply for a message must hold its UID or it is
    // dropped.
    auto known = _bySequence.find(*r.number);
    if (known == _bySequence.end()) {
      const std::optional<std::uint64_t> id = _byUid ? uidOf(items) : r.number;
      if (!id || !_asked.contains(*id) || out.size() >= _asked.size()) return;
      known = _bySequence.emplace(*r.number, out.size()).first;
      out.push_back(ImapMessage{.sequence = *r.number});
    }
    ImapMessage& m = out[known->second];  // a later FETCH of the same message adds to it
    // Items come as name and value in turn; a last name without a value is ignored.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
      const QByteArray key = items[i].str().toUpper();
      ImapValue& value = items[i + 1];
      if (key == "UID") {
        m.uid = value.number();
      } else if (key == "FLAGS" && value.isList()) {
        m.flags.clear();
        for (const auto& flag : value.items) m.flags.append(flag.str());
      } else if (key == "ENVELOPE" && value.isList()) {
        m.envelope = std::move(value);
      } else if (key.startsWith("BODY[]")) {
        // The prefix test also takes a partial reply such as "BODY[]<0>". A value that is neither
        // atom nor string leaves an empty body, which differs from no body at all.
        m.body = value.kind == ImapValue::Kind::atom || value.kind == ImapValue::Kind::string ? std::move(value.text)
                                                                                               : QByteArray();
      }
    }
  }

  std::vector<ImapMessage> out;

 private:
  static std::optional<std::uint64_t> uidOf(const std::vector<ImapValue>& items) {
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
      if (items[i].str().toUpper() == "UID") return items[i + 1].number();
    return std::nullopt;
  }

  AskedSet _asked;
  bool _byUid;
  std::unordered_map<std::uint64_t, std::size_t> _bySequence;
};

}  // namespace

ImapClient::ImapClient(Options options) : _options(std::move(options)), _parser(_options.cap) {}

ImapClient::~ImapClient() {
  if (!_socket) return;
  // Disconnected first, so that the abort cannot call back into a client being destroyed.
  _socket->disconnect();
  _socket->abort();
  // The last step of an operation may run inside one of the socket's own signals.
  _socket.release()->deleteLater();
}

void ImapClient::_wake() {
  if (!_waiter) return;
  // Moved out of the member before finishing, because the resumed coroutine may set a new waiter
  // or destroy this client.
  Completion waiter = *_waiter;
  _waiter.reset();
  waiter.finish();
}

void ImapClient::_fail(std::exception_ptr failure) {
  // The first failure is kept, as later ones are often just its consequences.
  if (!_failure) _failure = failure;
  if (_socket) {
    // Aborting emits the socket's signals at once: their wake would resume the operation
    // while this call still runs, and the operation may end and destroy this client.
    const QSignalBlocker quiet(_socket.get());
    _socket->abort();
  }
  // Last: the operation it resumes may destroy this client.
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
  // The socket takes no more from the network than a few slices ahead of the parser.
  _socket->setReadBufferSize(kSlice * 4);
  QSslSocket* socket = _socket.get();
  QObject::connect(socket, &QSslSocket::encrypted, socket, [this] {
    _encrypted = true;
    _wake();
  });
  QObject::connect(socket, &QSslSocket::readyRead, socket, [this] { _pump(); });
  QObject::connect(socket, &QSslSocket::errorOccurred, socket, [this, socket](QAbstractSocket::SocketError error) {
    // A close after the handshake is not a failure yet: bytes still in the socket may hold the
    // answer being waited for.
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
  // Checks the state before each wait, since a signal may have come before there was a waiter, and
  // a wake alone doesn't mean the handshake is done.
  while (!_encrypted) {
    if (_failure) std::rethrow_exception(_failure);
    if (_closed) throw ImapError("The mail server closed the connection.", true);
    _waiter = Completion();
    co_await *_waiter;
  }
  _arm(_options.greetingTimeout, "before its greeting");
  const ImapResponse greeting = co_await _next();
  _deadline.stop();
  // PREAUTH greets a connection that is already authenticated, so it is accepted like OK.
  if (greeting.type != ImapResponse::Type::untagged || (greeting.status != "OK" && greeting.status != "PREAUTH"))
    throw ImapError("The mail server refused the connection: " + textOf(greeting.text));
}

void ImapClient::_pump() {
  _pumpQueued = false;
  if (!_socket || _failure) return;
  const QByteArray bytes = _socket->read(kSlice);
  _received += bytes.size();
  try {
    // Checked before feeding, so bytes past the limit never reach the parser.
    if (_received > _options.replyCap) throw ImapError("The mail server sent far more than was asked for.");
    _parser.feed(bytes);
  } catch (const ImapError&) {
    _fail(std::current_exception());
    return;
  }
  // The rest waits for the next turn of the event loop, so the interface stays responsive.
  if (_socket->bytesAvailable() > 0 && !_pumpQueued) {
    // Bytes already buffered need not bring another readyRead, so the next slice is queued here;
    // the flag keeps a readyRead in between from queuing a second one.
    _pumpQueued = true;
    QMetaObject::invokeMethod(_socket.get(), [this] { _pump(); }, Qt::QueuedConnection);
  }
  _wake();
}

QCoro::Task<ImapResponse> ImapClient::_next() {
  for (;;) {
    // Responses already read come first, even when the connection failed after them.
    if (_parser.hasResponse()) co_return _parser.take();
    if (_failure) std::rethrow_exception(_failure);
    // After the close no more readyRead is due, so what is left is pumped directly, one slice per
    // round.
    if (_closed && _socket && _socket->bytesAvailable() > 0) {
      _pump();
      continue;
    }
    if (_closed) throw ImapError("The mail server closed the connection.", true);
    _waiter = Completion();
    co_await *_waiter;
  }
}

QByteArray ImapClient::_nextTag() { return "a" + QByteArray::number(++_tags); }

// Not a coroutine itself: `line` is copied into the pieces before the task is returned, so no
// reference to a caller's temporary lasts across a wait.
QCoro::Task<ImapResponse> ImapClient::_simple(const char* name, const QByteArray& line, Untagged onUntagged) {
  std::vector<QByteArray> pieces;
  pieces.push_back(_nextTag() + ' ' + line);
  return _command(name, std::move(pieces), std::move(onUntagged));
}

QCoro::Task<ImapResponse> ImapClient::_command(const char* name, std::vector<QByteArray> pieces, Untagged onUntagged) {
  if (!_socket) throw ImapError("Not connected to the mail server.");
  // The tag is all that stands before the first space: "a1" in "a1 SELECT INBOX".
  const QByteArray tag = pieces.front().left(pieces.front().indexOf(' '));
  pieces.back() += "\r\n";
  // Armed once per command and not renewed by replies, so it bounds the whole exchange.
  _arm(_options.commandTimeout, "waiting for an answer");
  // Starts the count afresh, so `replyCap` applies to each command's replies alone.
  _received = 0;
  _socket->write(pieces.front());
  std::size_t sent = 1;
  for (;;) {
    ImapResponse r = co_await _next();
    if (r.type == ImapResponse::Type::continuation) {
      // Each go-ahead releases one piece; with none left, it is passed over.
      if (sent >= pieces.size()) continue;  // not ours to answer
      _socket->write(pieces[sent++]);
      continue;
    }
    if (r.type == ImapResponse::Type::untagged) {
      if (onUntagged) onUntagged(r);
      continue;
    }
    // A completion with another tag doesn't end this command.
    if (r.tag != tag) continue;
    _deadline.stop();
    if (r.status != "OK") throw ImapError(std::string(name) + " failed: " + textOf(r.text));
    co_return r;
  }
}

// For the tag "a1", user "bob" and password "pä" the pieces are `a1 LOGIN "bob" {3}\r\n` and the
// password's three UTF-8 bytes. The final line break is added when the command is sent.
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
  // If EXISTS comes more than once the last one counts; with none the result is 0.
  co_await _simple("SELECT", QByteArray("SELECT INBOX"), [&exists](const ImapResponse& r) {
    if (r.name == "EXISTS" && r.number) exists = *r.number;
  });
  co_return exists;
}

QCoro::Task<std::vector<ImapMessage>> ImapClient::fetch(QByteArray set, QByteArray items, bool byUid) {
  // The same `set` asks and filters, so it must hold UIDs when `byUid` is true and sequence
  // numbers otherwise.
  FetchCollector collector(set, byUid);
  co_await _simple("FETCH", (byUid ? "UID FETCH " : "FETCH ") + set + ' ' + items,
                    [&collector](ImapResponse& r) { collector.take(r); });
  co_return std::move(collector.out);
}

QCoro::Task<> ImapClient::store(QByteArray uidSet, bool add, QByteArray flag) {
  // SILENT asks the server not to send the changed flags back; untagged replies have no callback
  // here and are dropped.
  co_await _simple("STORE", "UID STORE " + uidSet + (add ? " +FLAGS.SILENT (" : " -FLAGS.SILENT (") + flag + ')');
}

QCoro::Task<> ImapClient::logout() {
  // With no usable connection there is nobody to tell, so this ends without an error.
  if (!_socket || _failure || _closed) co_return;
  try {
    co_await _simple("LOGOUT", QByteArray("LOGOUT"));
  } catch (const ImapError&) {
    // A failed LOGOUT still drops the connection before the error goes on to the caller.
    _socket->abort();
    throw;
  }
  _socket->disconnectFromHost();
}

}  // namespace mp
