#pragma once

#include "core/phone/lan/lan_exchange.h"
#include "core/phone/lan/lan_pairing.h"
#include "core/phone/lan/lan_phone_hub.h"
#include "core/phone/lan/lan_server.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace mp {

struct PhoneLanOptions {
  std::uint16_t tcpPort = 47821;  // 0 picks a free port (tests)
  std::uint16_t udpPort = 47822;
  std::chrono::milliseconds idle{10000};
  QString hostName;  // the name phones are shown; empty means this computer's host name
};

// The phone link on the local network, UI-thread side: starts and stops the
// sockets, keeps the pairing code and answers the requests the I/O thread hands
// over, through the phone hub. Emits `changed` whenever what the settings and the
// pairing dialog show may have changed.
class PhoneLan : public QObject {
  Q_OBJECT
 public:
  explicit PhoneLan(LanPhoneHub& hub, PhoneLanOptions options = {}, QObject* parent = nullptr);
  ~PhoneLan() override;

  // Starts the receiver unless it runs; a TCP port that cannot be bound sets `lanError`.
  void start();
  // Closes every socket and connection; replies still being prepared are dropped.
  void stop();

  bool running() const { return _server != nullptr; }
  const std::optional<QString>& lanError() const { return _lanError; }
  // The port the settings show.
  int port() const { return _options.tcpPort; }
  // The ports actually bound while running (0 otherwise, or without discovery).
  std::uint16_t boundTcpPort() const;
  std::uint16_t boundUdpPort() const;

  void startPairing();
  void cancelPairing();
  const LanPairing& pairing() const { return _pairing; }

  // One request that passed the stateless checks; the reply to send.
  QCoro::Task<LanReply> _handle(LanRequest request);
  // The answer to POST "/mp/pair".
  LanReply _pair(const Json& request);
  // The paired phone a request's "authorization" header names, if any.
  std::optional<QString> _auth(const std::string& authorization) const;

 signals:
  void changed();

 private:
  QCoro::Task<> _serve(LanRequest request, LanServer::Responder to, std::uint64_t generation);
  LanReply _hello() const;

  LanPhoneHub& _hub;
  PhoneLanOptions _options;
  QString _hostName;
  LanPairing _pairing;
  std::optional<QString> _lanError;
  std::unique_ptr<LanServer> _server;
  // Tells the replies of one run from those of the next.
  std::uint64_t _generation = 0;
};

}  // namespace mp
