/*
 * Serves HTTP or HTTPS with one coroutine per connection. acceptLoop starts a session for each
 * socket; the session takes a place through admit, does the TLS handshake if a certificate is
 * configured, and runs exchange, which reads requests in turn, passes them to the Api and writes
 * the answers. A request's header is read first, because the path decides how large its body may
 * be. Sessions share the connection counts, kept under a mutex, and one flag that lets a single
 * large body through at a time.
 */
#include "http_server.h"

#include <boost/beast/core.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/ssl.hpp>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

namespace mps {
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// The whole header, also of a further request on a kept connection, within this time.
constexpr auto headerTime = std::chrono::seconds(10);
// Bounds the reading of a body and, separately, the wait for the large body's place, so a large
// request may take up both.
constexpr auto requestTime = std::chrono::seconds(60);
constexpr auto writeTime = std::chrono::seconds(30);
constexpr std::uint32_t headerLimit = 16 * 1024;
// A body past this size is read and handled one at a time over the whole server: handling
// one takes many times its size in memory.
constexpr std::uint64_t largeBody = 1024 * 1024;
// Descriptors kept beside the connections: databases, files, the listening socket.
constexpr rlim_t reservedFiles = 128;

// The timeouts belong to the TCP stream at the bottom; this reaches it for plain and TLS streams
// alike.
template <class Stream>
beast::tcp_stream& lowest(Stream& stream) {
  return beast::get_lowest_layer(stream);
}

// Answers built outside the coroutines: GCC 12 can't keep brace-initialised JSON in a coroutine frame.
Response tooLarge() { return jsonResponse(http::status::payload_too_large, {{"error", "The request is too large."}}); }
Response busy() {
  Response res = jsonResponse(http::status::service_unavailable, {{"error", "The server is busy. Try again in a minute."}});
  res.set(http::field::retry_after, "30");
  return res;
}
Response headerTooLarge() {
  return jsonResponse(http::status::request_header_fields_too_large, {{"error", "The request's header is too large."}});
}

}  // namespace

bool isLoopback(const std::string& host) { return isLoopbackHost(host); }

// Without a certificate tls_ stays empty, and session takes that as plain HTTP. A certificate or
// key that can't be loaded throws from here. `config` is kept by reference and must outlive the
// server.
HttpServer::HttpServer(asio::io_context& io, Api& api, const ServerConfig& config)
    : io_(io), api_(api), config_(config), acceptor_(io) {
  if (!config.tlsCert.empty()) {
    tls_.emplace(asio::ssl::context::tls_server);
    tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    tls_->use_certificate_chain_file(config.tlsCert);
    tls_->use_private_key_file(config.tlsKey, asio::ssl::context::pem);
  }
}

unsigned short HttpServer::start() {
  // Connections stay below the open-file limit, so accepting never fails for want of one.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  // A limit of 1024 descriptors leaves 1024 - 128 = 896 connections. A limit of 150 would leave
  // 22, so the floor of 32 applies.
  maxConnections_ = int(std::max<rlim_t>(32, files.rlim_cur > reservedFiles ? files.rlim_cur - reservedFiles : 0));
  // make_address reads numeric addresses only and throws on a name, so "localhost" is translated
  // first.
  std::string host = config_.host() == "localhost" ? "127.0.0.1" : config_.host();
  tcp::endpoint endpoint(asio::ip::make_address(host), config_.port());
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  asio::co_spawn(io_, acceptLoop(), asio::detached);
  // Asked of the socket, because with a configured port of 0 the system picks one.
  return acceptor_.local_endpoint().port();
}

int HttpServer::active() const { return active_; }

// The flag is set before the close is posted, so the accept loop also ends if a connection arrives
// in between. The close then ends a pending accept with operation_aborted.
void HttpServer::stop() {
  stopping_ = true;
  asio::post(io_, [this] {
    boost::system::error_code ec;
    acceptor_.close(ec);
  });
}

asio::awaitable<void> HttpServer::acceptLoop() {
  for (;;) {
    boost::system::error_code ec;
    // Each socket gets its own strand, so the handlers of one session never run at the same time,
    // even when several threads run io_.
    tcp::socket socket = co_await acceptor_.async_accept(asio::make_strand(io_), asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted || stopping_) co_return;
    if (ec) {
      // Out of descriptors or a reset before accept: wait a moment rather than spin.
      asio::steady_timer pause(io_, std::chrono::milliseconds(50));
      co_await pause.async_wait(asio::use_awaitable);
      continue;
    }
    asio::co_spawn(socket.get_executor(), session(std::move(socket)), asio::detached);
  }
}

// Both counts change under one lock, and each success must be matched by one leave(). The trusted
// proxy is exempt from the limit per address, since many clients arrive through it, but still
// counts towards the total.
bool HttpServer::admit(const std::string& peer) {
  std::lock_guard lock(connectionsMutex_);
  if (active_ >= maxConnections_) return false;
  int& fromThere = perAddress_[peer];
  if (fromThere >= config_.connectionsPerAddress && peer != config_.trustedProxy) {
    // The lookup above created the entry. With a limit of 0 it would stay behind for every refused
    // address, so it is taken out again.
    if (fromThere == 0) perAddress_.erase(peer);
    return false;
  }
  ++fromThere;
  ++active_;
  return true;
}

void HttpServer::leave(const std::string& peer) {
  std::lock_guard lock(connectionsMutex_);
  --active_;
  auto found = perAddress_.find(peer);
  // Entries go at zero, which keeps the map to addresses that have a connection open.
  if (found != perAddress_.end() && --found->second <= 0) perAddress_.erase(found);
}

// Tries the flag every 20 ms without blocking a thread. Waiters aren't queued: whichever tries
// first after a release gets the place.
asio::awaitable<bool> HttpServer::enterLargeBody() {
  auto until = std::chrono::steady_clock::now() + requestTime;
  asio::steady_timer pause(co_await asio::this_coro::executor);
  for (;;) {
    bool expected = false;
    if (largeBodyBusy_.compare_exchange_strong(expected, true)) co_return true;
    if (std::chrono::steady_clock::now() >= until || stopping_) co_return false;
    pause.expires_after(std::chrono::milliseconds(20));
    co_await pause.async_wait(asio::use_awaitable);
  }
}

void HttpServer::leaveLargeBody() {
  // Cleared before the trim, so the next request needn't wait for it.
  largeBodyBusy_ = false;
  // What the body and its handling took goes back to the system, not only to the allocator.
  malloc_trim(0);
}

// Only a peer equal to the trusted proxy can name another address. The last entry is used, as a
// proxy appends the address it saw and earlier entries may come from the client: "a, b " gives
// "b". A missing or blank header gives the peer.
std::string HttpServer::clientAddress(const std::string& peer, const Request& request) const {
  if (config_.trustedProxy.empty() || peer != config_.trustedProxy) return peer;
  std::string_view forwarded = request["X-Forwarded-For"];
  auto comma = forwarded.rfind(',');
  std::string_view last = comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  return last.empty() ? peer : std::string(last);
}

asio::awaitable<void> HttpServer::session(tcp::socket socket) {
  boost::system::error_code ec;
  auto remote = socket.remote_endpoint(ec);
  // The client may be gone already. No place has been taken yet, so there is none to give back.
  if (ec) co_return;
  std::string peer = remote.address().to_string();
  if (!admit(peer)) {
    socket.close(ec);
    co_return;
  }
  // Gives the place back on every way out, exceptions included. It is declared after `peer`, which
  // it refers to, and before the streams, so a stream is closed before its connection stops
  // counting.
  struct Count {
    HttpServer& server;
    const std::string& peer;
    ~Count() { server.leave(peer); }
  } count{*this, peer};
  if (!tls_) {
    beast::tcp_stream stream(std::move(socket));
    co_await exchange(stream, peer);
    // Read what the client still sends for a moment, so closing doesn't reset the answer away.
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    // Set once for the whole loop: draining ends after one second in total, after 1 MiB or when
    // the client closes, whichever comes first.
    stream.expires_after(std::chrono::seconds(1));
    std::size_t drained = 0;
    char sink[4096];
    while (!ec && drained < 1024 * 1024) {
      drained += co_await stream.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, ec));
    }
    co_return;
  }
  beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls_);
  // Covers the handshake alone; exchange sets its own times afterwards.
  lowest(stream).expires_after(std::chrono::seconds(15));
  co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return;
  co_await exchange(stream, peer);
  lowest(stream).expires_after(std::chrono::seconds(5));
  co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, ec));
}

// While the server is stopping the answer tells the client the connection will close, and the
// false result then ends the exchange loop.
template <class Stream>
asio::awaitable<bool> HttpServer::reply(Stream& stream, Response& res, bool keepAlive) {
  res.keep_alive(keepAlive && !stopping_);
  lowest(stream).expires_after(writeTime);
  boost::system::error_code ec;
  co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
  co_return !ec && res.keep_alive();
}

template <class Stream>
asio::awaitable<void> HttpServer::exchange(Stream& stream, const std::string& peer) {
  // Lives across requests, because a read may already bring in the start of the next one, which
  // must not be lost.
  beast::flat_buffer buffer;
  boost::system::error_code ec;
  for (;;) {
    lowest(stream).expires_after(headerTime);
    http::request_parser<http::empty_body> head;
    head.header_limit(headerLimit);
    head.body_limit(std::numeric_limits<std::uint64_t>::max());  // the route's limit is applied below, once the path is known
    co_await http::async_read_header(stream, buffer, head, asio::redirect_error(asio::use_awaitable, ec));
    if (ec == http::error::header_limit) {
      Response res = headerTooLarge();
      co_await reply(stream, res, false);
      co_return;
    }
    // A closed connection, a timeout or a malformed header ends the session without an answer.
    if (ec) co_return;
    // The route's limit is known from the header, so an oversized body is refused before it is read.
    const std::size_t limit = api_.bodyLimit(head.get().method(), head.get().target());
    if (head.content_length() && *head.content_length() > limit) {
      Response res = tooLarge();
      co_await reply(stream, res, false);
      co_return;
    }
    // A body of undeclared length counts as large when the route allows more than 1 MiB, as its
    // size isn't known before it is read. With a limit of 8 MiB, a declared 1,048,576 bytes is not
    // large and 1,048,577 is.
    const bool large = limit > largeBody && (!head.content_length() || *head.content_length() > largeBody);
    if (large) {
      lowest(stream).expires_never();
      if (!co_await enterLargeBody()) {
        Response res = busy();
        co_await reply(stream, res, false);
        co_return;
      }
    }
    // Gives the large body's place back on the early returns and exceptions below; with a null
    // server it does nothing.
    struct Leave {
      HttpServer* server;
      ~Leave() {
        if (server) server->leaveLargeBody();
      }
    } leaveLarge{large ? this : nullptr};
    // Takes over the header already parsed, so reading goes on with the body.
    http::request_parser<http::string_body> parser(std::move(head));
    parser.body_limit(limit);
    lowest(stream).expires_after(requestTime);
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    // Reached by a body without a declared length that turns out too long; a declared one was
    // refused above.
    if (ec == http::error::body_limit) {
      Response res = tooLarge();
      co_await reply(stream, res, false);
      co_return;
    }
    if (ec) co_return;
    Request request = parser.release();
    // The buffer would otherwise keep its grown size for as long as the connection stays open.
    if (large) buffer.shrink_to_fit();
    // Read now, since the request is moved into the handler below.
    bool keepAlive = request.keep_alive();
    lowest(stream).expires_never();
    std::string client = clientAddress(peer, request);
    Response res = co_await api_.handle(std::move(request), std::move(client));
    if (large) {
      // The place is freed before the answer is written, so a slow reader doesn't hold up the next
      // large body. The guard is disarmed first; releasing twice could free a place another
      // session has taken by then.
      leaveLarge.server = nullptr;
      leaveLargeBody();
    }
    if (!co_await reply(stream, res, keepAlive)) co_return;
  }
}

}  // namespace mps
