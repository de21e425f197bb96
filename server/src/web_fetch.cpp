/*
 * Performs one HTTP or HTTPS request per call, each on a connection of its own, as a coroutine.
 * The URL is split first, then the host is resolved and connected, with a verified TLS handshake
 * where needed, and one template exchanges request and reply over either kind of stream. Network
 * failures reach the caller as WebUnreachable, while an HTTP error status is an ordinary reply.
 * The encoders at the end prepare text for URLs and form bodies.
 */
#include "web_fetch.h"

#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

namespace mps {
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t readChunk = 64 * 1024;

struct WebTarget {
  bool tls = false;
  std::string host, port, target;
};

WebTarget splitUrl(const std::string& url) {
  WebTarget t;
  std::string rest;
  if (url.rfind("https://", 0) == 0) t.tls = true, rest = url.substr(8);
  else if (url.rfind("http://", 0) == 0) rest = url.substr(7);
  else throw WebUnreachable("not a web address");
  auto slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  t.target = slash == std::string::npos ? "/" : rest.substr(slash);
  // An IPv6 literal has colons of its own, so its closing bracket marks the end of the host:
  // "[::1]:8080" gives "::1" and "8080".
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    t.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') t.port = authority.substr(close + 2);
  } else {
    auto colon = authority.rfind(':');
    t.host = authority.substr(0, colon);
    if (colon != std::string::npos) t.port = authority.substr(colon + 1);
  }
  if (t.port.empty()) t.port = t.tls ? "443" : "80";
  if (t.host.empty()) throw WebUnreachable("no host");
  return t;
}

template <class Stream>
asio::awaitable<WebReply> exchange(Stream& stream, const WebRequest& request, const WebTarget& where, std::size_t maxBody) {
  http::request<http::string_body> req{request.method, where.target, 11};
  req.set(http::field::host, where.host);
  req.set(http::field::connection, "close");
  // Set after the defaults, so a header given by the caller replaces Host or Connection of the
  // same name.
  for (auto& [name, value] : request.headers) req.set(name, value);
  // A POST gets its Content-Length even with an empty body, since servers may refuse one without
  // it.
  if (!request.body.empty() || request.method == http::verb::post || request.method == http::verb::patch) {
    req.body() = request.body;
    req.prepare_payload();
  }
  co_await http::async_write(stream, req, asio::use_awaitable);
  // Beast reads as much as the buffer has room for: an empty buffer would take a large answer
  // (a calendar's events) in pieces of a kilobyte, one wake-up each.
  beast::flat_buffer buffer;
  buffer.reserve(readChunk);
  http::response_parser<http::string_body> parser;
  parser.header_limit(64 * 1024);
  // A longer body makes the read fail, and webFetch turns that into WebUnreachable instead of
  // returning a cut-off reply.
  parser.body_limit(maxBody);
  co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
  WebReply reply;
  reply.status = int(parser.get().result_int());
  reply.body = std::move(parser.get().body());
  co_return reply;
}

}  // namespace

asio::ssl::context makeClientTls() {
  asio::ssl::context tls(asio::ssl::context::tls_client);
  tls.set_default_verify_paths();
  // Without this a client context would accept any certificate; with it the handshake fails unless
  // the chain leads to a root the system trusts.
  tls.set_verify_mode(asio::ssl::verify_peer);
  return tls;
}

asio::awaitable<WebReply> webFetch(const WebRequest& request, asio::ssl::context& tls,
                                   std::chrono::steady_clock::time_point deadline, std::size_t maxBody) {
  const WebTarget where = splitUrl(request.url);
  auto executor = co_await asio::this_coro::executor;
  try {
    tcp::resolver resolver(executor);
    beast::tcp_stream tcpStream(executor);
    // An absolute time, so connecting, the handshake and the exchange share one budget instead of
    // each getting a fresh one. It moves along into the TLS stream.
    tcpStream.expires_at(deadline);
    auto found = co_await resolver.async_resolve(where.host, where.port, asio::use_awaitable);
    co_await tcpStream.async_connect(found, asio::use_awaitable);
    if (!where.tls) co_return co_await exchange(tcpStream, request, where, maxBody);
    beast::ssl_stream<beast::tcp_stream> stream(std::move(tcpStream), tls);
    // Names the host in the handshake, so that a server with several sites can pick the matching
    // certificate; it must be set before the handshake starts.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), where.host.c_str())) throw WebUnreachable("no TLS name");
    // A valid chain alone would admit a certificate issued for another host, so the name is
    // compared too.
    stream.set_verify_callback(asio::ssl::host_name_verification(where.host));
    co_await stream.async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
    co_return co_await exchange(stream, request, where, maxBody);
  } catch (const boost::system::system_error& failure) {
    throw WebUnreachable(failure.what());
  }
}

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: as a negative char, a byte above 127 would be invalid for isalnum
  // and index outside hex.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += char(c);
    else out += '%', out += hex[c >> 4], out += hex[c & 15];
  }
  return out;
}

// Encoding both halves keeps "&" and "=" inside a value from being read as separators: a = "x&y"
// and b = "1" give "a=x%26y&b=1".
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (auto& [name, value] : pairs) {
    if (!out.empty()) out += '&';
    out += percentEncode(name) + "=" + percentEncode(value);
  }
  return out;
}

}  // namespace mps
