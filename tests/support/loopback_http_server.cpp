/*
 * Accepts local connections, gathers each socket's bytes until a whole request has arrived,
 * records it and picks a response from the handler or the route table. The response then goes out
 * at once, after a scheduler delay, or when release() is called; all three ways end in answer().
 * Plain and TLS servers share this path because QSslServer is a QTcpServer. Everything is driven
 * by Qt signals, so the test must keep its event loop turning.
 */
#include "support/loopback_http_server.h"

#include "core/time/scheduler.h"
#include "support/tls_fixture.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

#include <stdexcept>

namespace mp::test {

namespace {

// Name of the dynamic property that holds a socket's bytes not yet parsed, so the state of a
// half-received request lives and dies with its socket.
constexpr char kBuffer[] = "mpLoopbackBuffer";

QByteArray standardReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Parses a complete request from the front of `buffer`; none while incomplete.
std::optional<LoopbackHttpServer::Request> takeRequest(QByteArray& buffer) {
  const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
  // The buffer is left untouched while anything is missing, and the next attempt parses again from
  // the start.
  if (headEnd < 0) return std::nullopt;
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  LoopbackHttpServer::Request request;
  // "GET /feed.ics HTTP/1.1" gives the method "GET" and the target "/feed.ics". value() yields an
  // empty array for a missing part instead of failing.
  const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
  request.method = start.value(0);
  request.target = start.value(1);
  qsizetype length = 0;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    request.headers.append({name, value});
    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
  }
  // The 4 is the blank-line separator. With the head ending at 60 and a Content-Length of 5, the
  // request is complete at 69 bytes; without that header the body counts as empty.
  const qsizetype total = headEnd + 4 + length;
  if (buffer.size() < total) return std::nullopt;
  request.body = buffer.mid(headEnd + 4, length);
  buffer.remove(0, total);
  return request;
}

}  // namespace

QString LoopbackHttpServer::Request::path() const { return url().path(); }

QUrl LoopbackHttpServer::Request::url() const { return QUrl::fromEncoded(target); }

std::optional<QByteArray> LoopbackHttpServer::Request::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return std::nullopt;
}

QList<QSslCertificate> LoopbackHttpServer::testCa() { return QSslCertificate::fromData(tlsFixture("ca.pem")); }

LoopbackHttpServer::LoopbackHttpServer(Tls tls) : _tls(tls == Tls::on) {
  if (_tls) {
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(tlsFixture("server.pem")));
    config.setPrivateKey(QSslKey(tlsFixture("server.key"), QSsl::Rsa));
    server->setSslConfiguration(config);
    _server = std::move(server);
  } else {
    _server = std::make_unique<QTcpServer>();
  }
  // Port 0 lets the system choose a free port, so servers running side by side do not collide;
  // port() reports the choice.
  if (!_server->listen(QHostAddress::LocalHost, 0))
    throw std::runtime_error("loopback HTTP server could not listen");
  // This signal fires once a connection is queued, which for a QSslServer is after the TLS
  // handshake, so onConnection() gets sockets ready for HTTP.
  connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::onConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Closes connections still open, such as stalled or held ones, while the server and its members
  // still exist.
  for (QTcpSocket* socket : _server->findChildren<QTcpSocket*>()) socket->abort();
}

// The path is filled in last, so a percent escape in it, such as "%20", is not taken for a
// placeholder by a later arg().
QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const {
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                  .arg(_tls ? QStringLiteral("https") : QStringLiteral("http"))
                  .arg(port())
                  .arg(pathAndQuery));
}

void LoopbackHttpServer::route(const QString& path, Response response) { _routes[path] = std::move(response); }

void LoopbackHttpServer::release() {
  // The list is emptied before any answer is sent, so a request held meanwhile waits for the next
  // release(). Clients that have gone leave a null pointer and are skipped, though heldCount()
  // included them until now.
  const QList<Held> held = std::exchange(_held, {});
  for (const Held& h : held)
    if (h.socket) answer(h.socket, h.response);
}

qsizetype LoopbackHttpServer::heldCount() const { return _held.size(); }

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requestsFor(const QString& path) const {
  QList<Request> out;
  for (const Request& r : _requests)
    if (r.path() == path) out.append(r);
  return out;
}

void LoopbackHttpServer::onConnection() {
  // One signal may stand for several queued connections, so the queue is drained.
  while (QTcpSocket* socket = _server->nextPendingConnection()) {
    socket->setParent(_server.get());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
  QByteArray buffer = socket->property(kBuffer).toByteArray() + socket->readAll();
  std::optional<Request> request = takeRequest(buffer);
  // Stores what is left: the unfinished request, or bytes that followed a complete one.
  socket->setProperty(kBuffer, buffer);
  if (!request) return;
  // Recorded before the response is chosen, so a handler that looks at requests() finds the
  // current one there. Held and delayed requests are listed too.
  _requests.append(*request);
  const Response response = responseFor(*request);
  // `hold` wins over `delay`: a response with both set waits for release() alone.
  if (response.hold) {
    _held.append({socket, response});
  } else if (response.delay > Duration(0)) {
    // The scheduled callback can outlast both the server and the connection, so it holds guarded
    // pointers and does nothing if either is gone.
    QPointer<LoopbackHttpServer> self(this);
    QPointer<QTcpSocket> guarded(socket);
    Scheduler::instance().after(response.delay, [self, guarded, response] {
      if (self && guarded) self->answer(guarded, response);
    });
  } else {
    answer(socket, response);
  }
}

LoopbackHttpServer::Response LoopbackHttpServer::responseFor(const Request& request) const {
  if (_handler) return _handler(request);
  const auto it = _routes.find(request.path());
  if (it != _routes.end()) return it->second;
  return {.status = 404, .body = "not found"};
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Response& response) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                    (response.reason.isEmpty() ? standardReason(response.status) : response.reason) + "\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : response.headers) {
    head += name + ": " + value + "\r\n";
    hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
  }
  // A Content-Length among the response's own headers is kept as given, so a test can announce a
  // length that differs from the body.
  if (!hasLength && !response.omitLength) head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  // The head still announces the full length: a 100-byte body with stallAfter 10 promises 100
  // bytes and delivers 10, leaving the client waiting.
  if (response.stallAfter) {
    socket->write(head + response.body.left(*response.stallAfter));
    return;
  }
  socket->write(head + response.body);
  // Closes only after the pending bytes are written, unlike abort().
  socket->disconnectFromHost();
}

}  // namespace mp::test
