/*
 * Runs an HTTP server and a UDP discovery responder on one Asio loop in one thread. An accepted
 * socket becomes a Session, which checks the header, reads the body of a POST and passes the
 * request to `dispatch` with a weak handle. The answer is posted back to the loop, written, and
 * the connection is drained and closed. Core owns the sessions and their counts without a lock,
 * because a single thread runs the handlers. The constructor arms the first operations before that
 * thread starts, and the destructor joins it before closing any socket.
 */
#include "core/phone/lan/lan_server.h"

#include "core/phone/lan/local_address.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/ip/unicast.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <QHostAddress>
#include <QString>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace mp {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;
using boost::system::error_code;

namespace {

// `to_uint` gives the IPv4 address in host byte order, which is what QHostAddress takes; the 16
// IPv6 bytes stay in network order.
QHostAddress toQt(const asio::ip::address& address) {
  if (address.is_v4()) return QHostAddress(address.to_v4().to_uint());
  const auto bytes = address.to_v6().to_bytes();
  return QHostAddress(bytes.data());
}

// What the client still sends after an early answer is read (and dropped) for
// a moment, so closing does not reset the answer away.
constexpr auto kDrainTime = std::chrono::seconds(1);
// The drain timer is set once, so the time and byte limits both cover the whole drain, not each
// read.
constexpr std::size_t kDrainBytes = 1024 * 1024;

}  // namespace

struct LanServer::Core {
  explicit Core(Config c, Dispatch d) : config(std::move(c)), dispatch(std::move(d)) {}

  void accept();
  void receiveDatagram();
  void remove(Session* session);

  // Declared before the sockets and the timer so that it is destroyed after them. The 1 tells Asio
  // that one thread runs the loop.
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  udp::socket discovery{io};
  asio::steady_timer acceptPause{io};
  Config config;
  Dispatch dispatch;
  // I/O thread only while it runs; the owner of every open connection.
  std::unordered_map<Session*, std::shared_ptr<Session>> sessions;
  std::map<asio::ip::address, std::size_t> perAddress;  // open connections by sender
  // `sessions.size() - local` is the number of connections from other senders, so this must change
  // together with the map.
  std::size_t local = 0;                                          // sessions from local senders
  // True while an accept is pending. Both `remove` and the accept handler call `accept`, and this
  // keeps a second one from being queued.
  bool accepting = false;
  udp::endpoint sender;
  std::array<char, 2048> datagram{};
  std::uint16_t tcpPort = 0;
  std::uint16_t udpPort = 0;
  std::string discoveryReply;  // the datagram that answers "MPFIND1"
  std::thread thread;
};

class LanServer::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Core& core, tcp::socket socket, asio::ip::address peer, bool local)
      : _core(core), _stream(std::move(socket)), _peer(std::move(peer)), _local(local) {}

  const asio::ip::address& peer() const { return _peer; }
  bool local() const { return _local; }

  // Needs a shared_ptr owner already, since the handlers take `shared_from_this`.
  void start() {
    // Any other sender is answered at once, without reading what it sends.
    if (!_local) return write(errorReply(403, "local network only"));
    // With an idle limit of 10 s and 3 spans, the whole request must be in 30 s after this point.
    _deadline = std::chrono::steady_clock::now() + _core.config.idle * kRequestSpans;
    _parser.emplace();
    // Limits are applied once the header is known, in the order the checks run.
    // (Beast 1.74 compares a declared length with an unset limit as over it.)
    _parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    expireIdle();
    http::async_read_header(_stream, _buffer, *_parser,
                            [self = shared_from_this()](error_code ec, std::size_t) { self->onHeader(ec); });
  }

  // The first answer wins: a later one, or one for a closed connection, is ignored. The response
  // is a member because it must outlive the asynchronous write.
  void write(LanReply reply) {
    if (_closed || _replied) return;
    _replied = true;
    _response.result(static_cast<unsigned>(reply.status));
    _response.set(http::field::content_type, "application/json; charset=utf-8");
    _response.keep_alive(false);
    _response.body() = dumpCompact(reply.body);
    _response.prepare_payload();
    // The reading limit may have run out while the answer was being prepared, and an expired
    // stream would fail the write at once.
    _stream.expires_after(_core.config.idle);
    http::async_write(_stream, _response, [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  // Can be called again without effect. The flag is set before `remove`, which gives up the owner
  // map's reference, so the caller must hold one of its own.
  void close() {
    if (_closed) return;
    _closed = true;
    error_code ec;
    _stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    _stream.socket().close(ec);
    _core.remove(this);
  }

 private:
  // Picks the answers that need no body first: the greeting goes straight to dispatch, other
  // methods and paths get 404, and a declared length over the limit gets 413 before any of it is
  // read. The path of a POST is left for the dispatcher to judge.
  void onHeader(error_code ec) {
    if (ec) return close();
    const auto& request = _parser->get();
    const std::string_view target(request.target().data(), request.target().size());
    // The query is cut off, so "/mp/hello?x=1" matches "/mp/hello".
    _path = std::string(target.substr(0, target.find('?')));
    if (request.method() == http::verb::get && _path == "/mp/hello") return handOver(LanRequest{"GET", _path, {}, Json()});
    if (request.method() != http::verb::post) return write(errorReply(404, "not found"));
    if (_parser->content_length() && *_parser->content_length() > kBodyLimit) return write(errorReply(413, "too big"));
    // A chunked body declares no length; this limit stops it during reading, where `readBody`
    // turns the error into a 413.
    _parser->body_limit(kBodyLimit);
    readBody();
  }

  // Reads the body a piece at a time; the idle limit starts again with each piece, up to the
  // request's own deadline.
  void readBody() {
    // A POST without a body is already done here; its empty text then fails to parse and gets 400.
    if (_parser->is_done()) return onBody();
    expireIdle();
    http::async_read_some(_stream, _buffer, *_parser, [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec == http::error::body_limit) return self->write(errorReply(413, "too big"));
      if (ec) return self->close();
      self->readBody();
    });
  }

  void onBody() {
    auto& request = _parser->get();
    // Strict UTF-8; containers nested deeper than the store reads are dropped.
    Json body = Json::parse(
        request.body(),
        [](int depth, Json::parse_event_t, Json&) { return depth <= static_cast<int>(kMaxJsonDepth); },
        false);
    // Later code looks fields up by name, so an array or a bare value is refused like broken JSON.
    if (body.is_discarded() || !body.is_object()) return write(errorReply(400, "bad json"));
    // A missing header gives an empty view. The text is copied into the request because `handOver`
    // destroys the parser it points into.
    const auto auth = request[http::field::authorization];
    handOver(LanRequest{"POST", _path, std::string(auth.data(), auth.size()), std::move(body)});
  }

  // With a 10 s idle limit and a 30 s deadline, a piece arriving after 25 s extends the wait to 30
  // s, not 35 s.
  void expireIdle() { _stream.expires_at(std::min(std::chrono::steady_clock::now() + _core.config.idle, _deadline)); }

  // No read is pending afterwards, so once the running handler returns the owner map alone keeps
  // the session alive until an answer is written.
  void handOver(LanRequest request) {
    _parser.reset();  // the body lives on in the request only
    _buffer.consume(_buffer.size());
    _core.dispatch(std::move(request), Responder{weak_from_this()});
  }

  // Closing the sending side tells the client the answer is complete while its remaining bytes can
  // still be received.
  void drain() {
    error_code ec;
    _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return close();
    _stream.expires_after(kDrainTime);
    drainSome();
  }

  void drainSome() {
    _stream.async_read_some(asio::buffer(_sink), [self = shared_from_this()](error_code ec, std::size_t n) {
      self->_drained += n;
      // An end of stream, the timeout and the byte limit all end here. At 4096 bytes a read, 1 MiB
      // takes at least 256 reads.
      if (ec || self->_drained >= kDrainBytes) return self->close();
      self->drainSome();
    });
  }

  Core& _core;
  beast::tcp_stream _stream;
  beast::flat_buffer _buffer;
  // Filled by `start` for local senders and emptied at hand-over; it stays empty for the others.
  std::optional<http::request_parser<http::string_body>> _parser;
  http::response<http::string_body> _response;
  std::string _path;
  std::array<char, 4096> _sink{};
  std::size_t _drained = 0;
  asio::ip::address _peer;
  std::chrono::steady_clock::time_point _deadline;
  bool _local;
  bool _replied = false;
  bool _closed = false;
};

void LanServer::Core::remove(Session* session) {
  // Every caller runs inside a handler that holds the session, so erasing never destroys it here.
  if (sessions.erase(session) == 0) return;
  if (session->local()) --local;
  auto count = perAddress.find(session->peer());
  if (count != perAddress.end() && --count->second == 0) perAddress.erase(count);
  // Accepting pauses when the local slots are full, so a freed slot has to start it again.
  accept();
}

// Keeps one accept pending until the local limit is reached. Other senders don't count towards
// that limit, so they can't pause it.
void LanServer::Core::accept() {
  if (accepting || !acceptor.is_open() || local >= kMaxConnections) return;
  accepting = true;
  acceptor.async_accept([this](error_code ec, tcp::socket socket) {
    accepting = false;
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or a reset before accept: wait a moment rather than spin.
      acceptPause.expires_after(std::chrono::milliseconds(50));
      acceptPause.async_wait([this](error_code waitError) {
        if (!waitError) accept();
      });
      return;
    }
    error_code peerError;
    const auto remote = socket.remote_endpoint(peerError);
    const auto address = remote.address();
    // A peer whose address can't be read any more counts as not local.
    const bool isLocal = !peerError && isLocalAddress(toQt(address));
    // Looking the address up creates a zero count, which the refusal below erases again so the map
    // holds just addresses with open connections.
    std::size_t& fromThere = perAddress[address];
    // With 10 sessions of which 7 are local, 3 are foreign and another foreign one still fits. A
    // ninth connection from one local address is refused even when other slots are free.
    const bool full = isLocal ? fromThere >= kMaxPerAddress : sessions.size() - local >= kMaxForeign;
    if (full) {
      if (fromThere == 0) perAddress.erase(address);
      error_code ignored;
      socket.close(ignored);
      return accept();
    }
    // The counts and the map entry come before `start`, because closing the session undoes them
    // through `remove`.
    ++fromThere;
    if (isLocal) ++local;
    auto session = std::make_shared<Session>(*this, std::move(socket), address, isLocal);
    sessions.emplace(session.get(), session);
    session->start();
    accept();
  });
}

// One receive is pending at a time, so `sender` and `datagram` can be shared: the answer is sent
// synchronously before the next receive may overwrite them.
void LanServer::Core::receiveDatagram() {
  discovery.async_receive_from(asio::buffer(datagram), sender, [this](error_code ec, std::size_t n) {
    if (ec == asio::error::operation_aborted || !discovery.is_open()) return;
    // A datagram that fills the buffer may have been cut short, so it is ignored.
    if (!ec && n < datagram.size() && isLocalAddress(toQt(sender.address()))) {
      const QString word = QString::fromUtf8(datagram.data(), static_cast<qsizetype>(n)).trimmed();
      if (word == QLatin1String("MPFIND1")) {
        error_code sendError;
        discovery.send_to(asio::buffer(discoveryReply), sender, 0, sendError);
      }
    }
    receiveDatagram();
  });
}

LanServer::LanServer(Config config, Dispatch dispatch)
    : _core(std::make_shared<Core>(std::move(config), std::move(dispatch))) {
  Core& core = *_core;
  error_code ec;
  const tcp::endpoint endpoint(asio::ip::address_v4::any(), core.config.tcpPort);
  core.acceptor.open(endpoint.protocol(), ec);
  if (!ec) core.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) core.acceptor.bind(endpoint, ec);
  if (!ec) core.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  // No thread runs yet, so throwing here needs no join.
  if (ec) throw std::runtime_error(ec.message());

  // Discovery answers on the local link only: one hop.
  const udp::endpoint discoveryEndpoint(asio::ip::address_v4::any(), core.config.udpPort);
  core.discovery.open(discoveryEndpoint.protocol(), ec);
  if (!ec) core.discovery.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) core.discovery.set_option(asio::ip::unicast::hops(1), ec);
  if (!ec) core.discovery.bind(discoveryEndpoint, ec);
  if (ec) {
    error_code ignored;
    // From here on, whether the socket is open tells if discovery is available.
    core.discovery.close(ignored);
  }

  // Read back from the socket because a configured 0 becomes a real port at binding, and the
  // discovery answer must name that one.
  core.tcpPort = core.acceptor.local_endpoint(ec).port();
  Json found = Json::object();
  found["app"] = "MirelPindle";
  found["name"] = core.config.hostName;
  found["port"] = core.tcpPort;
  core.discoveryReply = dumpCompact(found);
  if (core.discovery.is_open()) core.udpPort = core.discovery.local_endpoint(ec).port();

  core.accept();
  if (core.discovery.is_open()) core.receiveDatagram();
  // Started last: until now this thread could use Core freely, and `run` would return at once if
  // no operation were waiting.
  core.thread = std::thread([&core] { core.io.run(); });
}

LanServer::~LanServer() {
  Core& core = *_core;
  core.io.stop();
  core.thread.join();
  // The loop no longer runs: the sockets are ours to close from this thread.
  error_code ec;
  core.acceptor.close(ec);
  core.discovery.close(ec);
  core.acceptPause.cancel();
  // `close` calls `remove`, which would erase from the map being walked. With the sessions moved
  // out it finds nothing and returns, so no count changes and no accept starts.
  const auto open = std::move(core.sessions);
  core.sessions.clear();
  for (const auto& [raw, session] : open) {
    (void)raw;
    session->close();
  }
}

std::uint16_t LanServer::tcpPort() const { return _core->tcpPort; }

std::uint16_t LanServer::udpPort() const { return _core->udpPort; }

// May be called from another thread: the weak handle is locked on the loop, where sessions are
// closed, so the two can't overlap.
void LanServer::reply(const Responder& to, LanReply reply) {
  asio::post(_core->io, [session = to.session, reply = std::move(reply)]() mutable {
    if (auto open = session.lock()) open->write(std::move(reply));
  });
}

}  // namespace mp
