#include "core/net/http_client.h"

#include "core/async/background.h"
#include "core/net/http_error.h"
#include "core/net/loopback_host.h"
#include "core/time/scheduler.h"

#include <QByteArrayList>
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>
#include <utility>

namespace mp {

namespace {

constexpr int kMaxRedirects = 10;
// What Qt may hold of a body the program has not taken yet: without a limit
// its network thread reads on as fast as the server sends, past any cap.
constexpr qint64 kReadBuffer = 256 * 1024;
// Bodies up to this size are put together where they arrived; larger ones on a
// thread of their own: copying tens of megabytes into fresh memory stalls the
// UI thread for a tenth of a second or more.
constexpr qint64 kBodyJoinedInPlace = 1024 * 1024;

bool isWebScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https";
}

// Addresses no feed or service lives at: "this host" (0.0.0.0, ::), link-local
// (169.254.0.0/16 holds cloud metadata services; fe80::/10) and multicast.
// Loopback and private ranges stay allowed: people host calendars at home.
bool isUnreachableHost(const QUrl& url) {
  QHostAddress address(url.host());
  if (address.isNull()) return false;
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  if (mapped) address = QHostAddress(v4);
  return address.isEqual(QHostAddress::AnyIPv4) || address.isEqual(QHostAddress::AnyIPv6) ||
         address.isLinkLocal() || address.isMulticast();
}

bool credentialExposed(const QUrl& url) {
  return url.scheme().compare(u"http", Qt::CaseInsensitive) == 0 && !isLoopbackHost(url.host());
}

const char* const kNotWeb = "Only web addresses (http or https) can be fetched.";
const char* const kUnreachable = "That address cannot be fetched.";
const char* const kIncomplete = "The answer arrived incomplete.";
const char* const kCredentialInClear = "A password or key is never sent over an unencrypted connection.";

// Qt reports an answered HTTP status as an error too; those are answers.
bool isStatusError(QNetworkReply::NetworkError error) {
  using E = QNetworkReply::NetworkError;
  return (error >= E::ContentAccessDenied && error <= E::UnknownContentError) ||
         error == E::ProtocolInvalidOperationError ||
         (error >= E::InternalServerError && error <= E::UnknownServerError);
}

// A fixed sentence per failure: Qt's own texts name the address.
HttpError networkFailure(QNetworkReply::NetworkError error) {
  using E = QNetworkReply::NetworkError;
  using K = HttpError::Kind;
  switch (error) {
    case E::ConnectionRefusedError:
      return {K::network, "The server refused the connection."};
    case E::RemoteHostClosedError:
      return {K::network, "The server closed the connection before answering."};
    case E::HostNotFoundError:
      return {K::network, "The server could not be found."};
    case E::TimeoutError:
      return {K::timedOut, "The server took too long to answer."};
    case E::SslHandshakeFailedError:
      return {K::network, "A secure connection to the server could not be made."};
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
      return {K::network, "The network is not available."};
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
      return {K::network, "The proxy could not be used."};
    case E::ProtocolUnknownError:
      return {K::refusedAddress, kNotWeb};
    default:
      return {K::network, "The request failed."};
  }
}

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const {
    if (!reply) return;
    reply->disconnect();
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
  }
};

// Counts a send in its client's pending() from its start to its end, however it ends.
class PendingSend {
 public:
  explicit PendingSend(std::shared_ptr<int> count) : _count(std::move(count)) { ++*_count; }
  ~PendingSend() { --*_count; }
  PendingSend(const PendingSend&) = delete;
  PendingSend& operator=(const PendingSend&) = delete;

 private:
  std::shared_ptr<int> _count;
};

// What the watchers of one transfer saw; the first failure wins.
struct Transfer {
  std::optional<HttpError> failure;
  // The body as it arrived, block by block: appending each to one growing
  // buffer copies all before it whenever the buffer moves.
  QByteArrayList blocks;
  qint64 size = 0;
  std::unique_ptr<QFile> file;
  std::unique_ptr<QCryptographicHash> hash;
  qint64 cap = 0;
  qint64 total = -1;
  std::function<bool(qint64, qint64)> progress;

  void fail(QNetworkReply* reply, HttpError error) {
    if (!failure) failure = std::move(error);
    if (reply->isRunning()) reply->abort();
  }

  void take(QNetworkReply* reply) {
    if (!reply->isOpen()) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty() || failure) return;
    size += chunk.size();
    if (size > cap) {
      fail(reply, {HttpError::Kind::tooLarge, "The answer is too large."});
      return;
    }
    if (!file) {
      blocks.append(chunk);
      report(reply);
      return;
    }
    hash->addData(chunk);
    if (file->write(chunk) != chunk.size())
      fail(reply, {HttpError::Kind::file, "The download could not be saved."});
    else
      report(reply);
  }

  void report(QNetworkReply* reply) {
    if (progress && !progress(size, total)) fail(reply, {HttpError::Kind::cancelled, "The transfer was stopped."});
  }
};

// The blocks of a body as one; a large body is put together, and its blocks
// freed, away from the calling thread.
QCoro::Task<QByteArray> joinedBody(QByteArrayList blocks, qint64 size) {
  if (blocks.size() == 1) co_return blocks.front();
  if (size <= kBodyJoinedInPlace) co_return blocks.join();
  auto joined = std::make_shared<QByteArray>();
  QCoro::Task<> joining = runInBackground(
      [blocks = std::move(blocks), joined]() mutable {
        const QByteArrayList taken = std::exchange(blocks, {});
        *joined = taken.join();
      },
      QStringLiteral("HTTP body"));
  co_await std::move(joining);
  co_return std::move(*joined);
}

}  // namespace

QByteArray HttpResponse::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

HttpClient::HttpClient() : _nam(std::make_unique<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

namespace {

const char* const kRedirectNotWeb = "The server redirected to an address that cannot be fetched.";

void checkAddress(const QUrl& url, bool credential) {
  if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty())
    throw HttpError(HttpError::Kind::refusedAddress, kNotWeb);
  if (isUnreachableHost(url)) throw HttpError(HttpError::Kind::refusedAddress, kUnreachable);
  if (credential && credentialExposed(url))
    throw HttpError(HttpError::Kind::refusedAddress, kCredentialInClear);
}

// The next address of a redirect answer, or none for any other answer.
std::optional<QUrl> redirectTarget(QNetworkReply* reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  const QByteArray location = reply->rawHeader("Location");
  if (!redirect || location.isEmpty()) return std::nullopt;
  return reply->url().resolved(QUrl::fromEncoded(location));
}

// Whether the body matches its Content-Length. A length that cannot be read
// leaves Qt reading to the end of the connection, so a cut-off answer would
// pass as whole. A decoded (compressed) body is measured after decoding and
// has no declared length to meet.
bool declaredLengthMet(QNetworkReply* reply, const QByteArray& method, qint64 received) {
  if (!reply->hasRawHeader("Content-Length")) return true;
  const QByteArray declared = reply->rawHeader("Content-Length").trimmed();
  if (declared.isEmpty()) return false;
  for (const char c : declared)
    if (c < '0' || c > '9') return false;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
  if (method == "HEAD" || status == 204 || status == 304 || !(encoding.isEmpty() || encoding == "identity"))
    return true;
  bool ok = false;
  const qint64 length = declared.toLongLong(&ok);
  return ok && length == received;
}

void checkRedirect(const QUrl& from, const QUrl& to, bool credential, int redirects) {
  using K = HttpError::Kind;
  if (redirects > kMaxRedirects) throw HttpError(K::refusedRedirect, "The server redirected too many times.");
  if (!to.isValid() || !isWebScheme(to) || to.host().isEmpty()) throw HttpError(K::refusedRedirect, kRedirectNotWeb);
  if (isUnreachableHost(to)) throw HttpError(K::refusedRedirect, kRedirectNotWeb);
  if (from.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && to.scheme().compare(u"https", Qt::CaseInsensitive) != 0)
    throw HttpError(K::refusedRedirect, "The server redirected to a less safe address.");
  if (credential && credentialExposed(to)) throw HttpError(K::refusedRedirect, kCredentialInClear);
  // The request's headers go along on a redirect; a credential stays with the server it was meant for.
  if (credential && (from.host().compare(to.host(), Qt::CaseInsensitive) != 0 || from.port() != to.port()))
    throw HttpError(K::refusedRedirect, "The server redirected to another server.");
}

}  // namespace

QSslConfiguration& HttpClient::_tlsConfiguration() {
  if (!_tls) _tls = QSslConfiguration::defaultConfiguration();
  return *_tls;
}

void HttpClient::trustCertificates(const QList<QSslCertificate>& authorities) {
  _tlsConfiguration().addCaCertificates(authorities);
  // Open connections keep the configuration they were made with.
  _nam->clearConnectionCache();
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
  checkAddress(request.url, request.credential);
  const PendingSend counted(_pending);

  Transfer transfer;
  transfer.cap = request.maxBodyBytes;
  transfer.progress = request.progress;
  if (!request.saveTo.isEmpty()) {
    transfer.file = std::make_unique<QFile>(request.saveTo);
    if (!transfer.file->open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw HttpError(HttpError::Kind::file, "The download could not be saved.");
    transfer.hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
  }
  auto failWith = [&](HttpError error) -> HttpError {
    if (transfer.file) {
      transfer.file->close();
      transfer.file->remove();
    }
    return error;
  };

  // The timers span the whole chain of redirects; they stop whichever reply runs.
  QNetworkReply* current = nullptr;
  Timer deadline;
  deadline.start(request.deadline, [&] {
    if (current) transfer.fail(current, {HttpError::Kind::timedOut, "The server took too long to answer."});
  });
  Timer idle;
  auto armIdle = [&] {
    if (request.inactivity)
      idle.start(*request.inactivity, [&] {
        if (current) transfer.fail(current, {HttpError::Kind::stalled, "The server stopped answering."});
      });
  };
  armIdle();
  Timer head;
  if (request.headDeadline)
    head.start(*request.headDeadline, [&] {
      if (current) transfer.fail(current, {HttpError::Kind::timedOut, "The server took too long to answer."});
    });

  QUrl url = request.url;
  QByteArray method = request.method;
  QByteArray body = request.body;
  for (int redirects = 0;; ++redirects) {
    // Redirects are followed here rather than by Qt, so every hop is checked.
    QNetworkRequest qreq(url);
    qreq.setSslConfiguration(_tlsConfiguration());  // peers are always verified
    qreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qreq.setTransferTimeout(0);  // time is measured by the timers above, on the program's scheduler
    bool ownAgent = false;
    for (const auto& [name, value] : request.headers) {
      qreq.setRawHeader(name, value);
      ownAgent = ownAgent || name.compare("User-Agent", Qt::CaseInsensitive) == 0;
    }
    if (!ownAgent && !_userAgent.isEmpty()) qreq.setRawHeader("User-Agent", _userAgent);

    std::unique_ptr<QNetworkReply, ReplyDeleter> owned(body.isEmpty() && method == "GET"
                                                           ? _nam->get(qreq)
                                                           : _nam->sendCustomRequest(qreq, method, body));
    QNetworkReply* const reply = owned.get();
    reply->setReadBufferSize(kReadBuffer);
    current = reply;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, reply] {
      armIdle();
      if (redirectTarget(reply)) return;
      head.stop();
      bool known = false;
      const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
      transfer.total = known ? length : -1;
      if (known && length > transfer.cap) transfer.fail(reply, {HttpError::Kind::tooLarge, "The answer is too large."});
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, reply] {
      armIdle();
      if (redirectTarget(reply)) {
        reply->readAll();  // a redirect's own body is not the answer
        return;
      }
      transfer.take(reply);
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&] { armIdle(); });

    co_await reply;
    current = nullptr;
    if (transfer.failure) throw failWith(*transfer.failure);

    // A connection lost mid-body and the like fail even though a status line arrived.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && !isStatusError(error)))
      throw failWith(networkFailure(error));

    if (const std::optional<QUrl> target = redirectTarget(reply)) {
      try {
        checkRedirect(url, *target, request.credential, redirects + 1);
      } catch (const HttpError& e) {
        throw failWith(e);
      }
      const int code = status.toInt();
      if (code == 303 || ((code == 301 || code == 302) && method == "POST")) {
        method = "GET";
        body.clear();
      }
      url = *target;
      armIdle();
      continue;
    }

    transfer.take(reply);
    if (transfer.failure) throw failWith(*transfer.failure);
    if (!declaredLengthMet(reply, method, transfer.size)) throw failWith({HttpError::Kind::network, kIncomplete});
    if (transfer.file && !transfer.file->flush())
      throw failWith({HttpError::Kind::file, "The download could not be saved."});

    HttpResponse response;
    response.status = status.toInt();
    response.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.headers = reply->rawHeaderPairs();
    response.size = transfer.size;
    if (transfer.hash) response.sha256Hex = transfer.hash->result().toHex();
    // The reply is the network manager's child: it is let go before waiting
    // on anything else, so a client gone meanwhile leaves nothing dangling.
    owned.reset();
    QCoro::Task<QByteArray> joining = joinedBody(std::exchange(transfer.blocks, {}), transfer.size);
    response.body = co_await std::move(joining);
    co_return response;
  }
}

}  // namespace mp
