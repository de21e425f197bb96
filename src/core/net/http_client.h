#pragma once

#include "core/time/time.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace mp {

struct HttpRequest {
  QUrl url;
  QByteArray method = "GET";
  // Sent as given; a "User-Agent" here wins over the client's.
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // The whole exchange, from sending to the last byte of the body.
  Duration deadline = seconds(60);
  // Longest quiet spell while waiting or receiving; none = only the deadline.
  std::optional<Duration> inactivity;
  // The answer's status line and headers must arrive within this; none = only
  // the other limits. A slow body may then take as long as they allow.
  std::optional<Duration> headDeadline;
  // Bodies beyond this many bytes fail (streamed ones too).
  qint64 maxBodyBytes = 50LL * 1024 * 1024;
  // The request carries a password, token or key: refused over plain http to a
  // host other than loopback, and never redirected to another server.
  bool credential = false;
  // When set, the body is written to this file (created or truncated) instead
  // of kept in memory, with its SHA-256 computed on the way.
  QString saveTo;
  // Told after each block of the answer's body: bytes so far and the announced
  // length (-1 when none). Returning false stops the transfer (HttpError cancelled).
  std::function<bool(qint64 received, qint64 total)> progress;
};

struct HttpResponse {
  int status = 0;
  QString reason;
  QList<QPair<QByteArray, QByteArray>> headers;
  // Empty when streamed to a file.
  QByteArray body;
  // Bytes received, and for a streamed body their SHA-256 (lower-case hex).
  qint64 size = 0;
  QByteArray sha256Hex;

  // The first header of that name (case-insensitive), or empty.
  QByteArray header(QByteArrayView name) const;
};

// The one way the program speaks HTTP. Every status is an answer (a 404 too);
// everything else that goes wrong throws HttpError with a plain sentence.
// Only http and https are fetched; redirects are followed only to http/https,
// never from https to http, at most 10 times. Neither a request nor a redirect
// goes to "this host" (0.0.0.0), link-local or multicast addresses. A body
// that falls short of its declared length, or whose length cannot be read,
// is a failure.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sent with every request that does not set its own; none when empty.
  void setUserAgent(const QString& userAgent) { _userAgent = userAgent.toUtf8(); }
  QString userAgent() const { return QString::fromUtf8(_userAgent); }

  // Also trusts these authorities (tests trust their own; the system's stay trusted).
  void trustCertificates(const QList<QSslCertificate>& authorities);

  QCoro::Task<HttpResponse> send(HttpRequest request);
  // Requests sent and not yet answered or failed.
  int pending() const { return *_pending; }

 private:
  // The system's TLS set-up is slow to load: made at the first request, not at start-up.
  QSslConfiguration& _tlsConfiguration();

  std::unique_ptr<QNetworkAccessManager> _nam;
  std::optional<QSslConfiguration> _tls;
  QByteArray _userAgent;
  // Shared with each send's frame, which may end after the client.
  std::shared_ptr<int> _pending = std::make_shared<int>(0);
};

}  // namespace mp
