#pragma once

#include "core/time/time.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpSocket;

namespace mp::test {

// A real HTTP/1.1 server on 127.0.0.1 with scripted answers, for tests of
// anything that speaks HTTP. One request per connection; the answer closes it.
// With Tls::on it speaks https with a certificate for 127.0.0.1 and localhost
// that only clients trusting testCa() accept.
//
//   LoopbackHttpServer server;
//   server.route("/feed.ics", {.body = ics});
//   co_await http.send({.url = server.url("/feed.ics")});
class LoopbackHttpServer : public QObject {
  Q_OBJECT

 public:
  struct Request {
    QByteArray method;
    // The request target as sent: path and query.
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QString path() const;
    QUrl url() const;  // relative: path and query
    // The first header of that name (case-insensitive), or none.
    std::optional<QByteArray> header(QByteArrayView name) const;
  };

  struct Response {
    int status = 200;
    QByteArray reason;  // empty: the usual phrase for the status
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Waits this long on the program's scheduler before answering, so tests
    // under FakeTime release it by advancing virtual time.
    Duration delay{0};
    // Sends only the head and this many bytes of the body, then goes quiet
    // with the connection open (for time-out tests).
    std::optional<qsizetype> stallAfter;
    // Never answers until release() is called (for "while it is fetching").
    bool hold = false;
    // Sends no Content-Length: the body ends when the connection closes.
    bool omitLength = false;
  };

  using Handler = std::function<Response(const Request&)>;

  enum class Tls { off, on };

  explicit LoopbackHttpServer(Tls tls = Tls::off);
  ~LoopbackHttpServer() override;

  // The authority that signed the https server's certificate.
  static QList<QSslCertificate> testCa();

  quint16 port() const { return _server->serverPort(); }
  // "http://127.0.0.1:<port><pathAndQuery>" (https with Tls::on).
  QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

  // Answers requests for `path` (query ignored) with `response`; unknown paths get 404.
  void route(const QString& path, Response response);
  // Answers every request through `handler`; routes are not consulted.
  void setHandler(Handler handler) { _handler = std::move(handler); }

  // Sends the answers held back by `hold`.
  void release();
  qsizetype heldCount() const;

  // Every complete request received, in order.
  const QList<Request>& requests() const { return _requests; }
  // The requests for `path`.
  QList<Request> requestsFor(const QString& path) const;

 private:
  struct Held {
    QPointer<QTcpSocket> socket;
    Response response;
  };

  void onConnection();
  void onReadable(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const Response& response);
  Response responseFor(const Request& request) const;

  const bool _tls;
  std::unique_ptr<QTcpServer> _server;
  Handler _handler;
  std::map<QString, Response> _routes;
  QList<Request> _requests;
  QList<Held> _held;
};

}  // namespace mp::test
