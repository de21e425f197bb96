/*
 * Carries requests from the server's I/O thread to this object's thread, answers them and passes
 * the replies back. The dispatch callback queues an event, `_serve` awaits `_handle` and turns an
 * exception into a 500, and the server writes the result. Each `start` takes a new generation
 * number that travels with its requests, so work begun in one run never answers through the server
 * of another.
 */
#include "core/phone/lan/phone_lan.h"

#include "core/async/spawn.h"
#include "core/phone/phone_tokens.h"
#include "core/time/clock.h"

#include <QMetaObject>
#include <QPointer>
#include <QSysInfo>

#include <stdexcept>

namespace mp {

namespace {

LanReply ok(bool value) {
  Json body = Json::object();
  body["ok"] = value;
  return {value ? 200 : 400, std::move(body)};
}

}  // namespace

PhoneLan::PhoneLan(LanPhoneHub& hub, PhoneLanOptions options, QObject* parent)
    : QObject(parent),
      _hub(hub),
      _options(std::move(options)),
      _hostName(_options.hostName.isEmpty() ? QSysInfo::machineHostName() : _options.hostName) {}

// The server goes first, which joins its thread while the members that dispatch uses still exist.
PhoneLan::~PhoneLan() { _server.reset(); }

std::uint16_t PhoneLan::boundTcpPort() const { return _server ? _server->tcpPort() : 0; }
std::uint16_t PhoneLan::boundUdpPort() const { return _server ? _server->udpPort() : 0; }

void PhoneLan::start() {
  if (_server) return;
  _lanError.reset();
  const std::uint64_t generation = ++_generation;
  LanServer::Config config{
      .tcpPort = _options.tcpPort, .udpPort = _options.udpPort, .idle = _options.idle, .hostName = toUtf8(_hostName)};
  // Runs on the I/O thread; the event reaches this object on the UI thread, and the
  // thread is joined before this object goes.
  auto dispatch = [this, generation](LanRequest request, LanServer::Responder to) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, request = std::move(request), to = std::move(to)]() mutable {
          // The event may have waited in the queue across a `stop`, or a `stop` and a new `start`,
          // so both are checked.
          if (!_server || generation != _generation) return;  // stopped since: the connection is gone
          spawn(_serve(std::move(request), std::move(to), generation), QStringLiteral("phone link"));
        },
        Qt::QueuedConnection);
  };
  try {
    _server = std::make_unique<LanServer>(std::move(config), std::move(dispatch));
  } catch (const std::exception& e) {
    // `_server` stays null after a failure, so `running` is false and a later `start` tries again.
    _lanError = QStringLiteral("Port %1 is busy or blocked (%2).").arg(_options.tcpPort).arg(QString::fromLocal8Bit(e.what()));
  }
  emit changed();
}

// Blocks until the I/O thread has ended. A request still being handled finishes its work, but
// `_serve` then drops its reply.
void PhoneLan::stop() {
  _server.reset();
  emit changed();
}

void PhoneLan::startPairing() {
  _pairing.start();
  emit changed();
}

void PhoneLan::cancelPairing() {
  _pairing.cancel();
  emit changed();
}

QCoro::Task<> PhoneLan::_serve(LanRequest request, LanServer::Responder to, std::uint64_t generation) {
  // The object may be destroyed during the await, so this is tested before any member is touched
  // afterwards.
  QPointer<PhoneLan> self(this);
  LanReply reply;
  try {
    auto task = _handle(std::move(request));
    reply = co_await std::move(task);
  } catch (...) {
    reply = errorReply(500, "failed");
  }
  if (!self || !_server || generation != _generation) co_return;
  _server->reply(to, std::move(reply));
}

LanReply PhoneLan::_hello() const {
  Json body = Json::object();
  body["app"] = "MirelPindle";
  body["name"] = toUtf8(_hostName);
  body["pairing"] = _pairing.code().has_value();
  return {200, std::move(body)};
}

// The greeting and pairing come before the token check because an unpaired phone needs them.
// Anything else needs a known token, and the phone is marked as seen even when the path then turns
// out to be unknown.
QCoro::Task<LanReply> PhoneLan::_handle(LanRequest request) {
  if (request.method == "GET") co_return _hello();
  if (request.path == "/mp/pair") co_return _pair(request.body);
  const std::optional<QString> phone = _auth(request.authorization);
  if (!phone) co_return errorReply(401, "not paired");
  _hub.markSeen(*phone, now());
  if (request.path == "/mp/notify") {
    auto task = _hub.receive(std::move(request.body), *phone);
    const bool stored = co_await std::move(task);
    // A refused notification gives status 400 with "ok" false.
    co_return ok(stored);
  }
  if (request.path == "/mp/remove") {
    const auto it = request.body.find("key");
    // Stays empty when the request has no key or a null one, and is passed on like that. A key of
    // another type throws, which `_serve` answers with 500.
    QString key;
    if (it != request.body.end() && !it->is_null()) {
      if (!it->is_string()) throw std::runtime_error("key is not a text");
      key = fromUtf8(it->get<std::string>());
    }
    _hub.removeByKey(key);
    co_return ok(true);
  }
  co_return errorReply(404, "not found");
}

LanReply PhoneLan::_pair(const Json& request) {
  bool closed = false;
  LanReply reply = _pairing.pair(request, _hub, _hostName, &closed);
  if (closed) emit changed();
  return reply;
}

std::optional<QString> PhoneLan::_auth(const std::string& authorization) const {
  static constexpr std::string_view kScheme = "Bearer ";
  // The scheme must match exactly, case included: "Bearer abc " yields the token "abc", while
  // "bearer abc" is rejected. A shorter or empty header simply doesn't match.
  if (authorization.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
  const QString token = fromUtf8(authorization.substr(kScheme.size())).trimmed();
  return _hub.phoneWithTokenHash(_hash(token));
}

}  // namespace mp
