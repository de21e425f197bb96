#pragma once

#include "core/phone/lan/lan_exchange.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mp {

// The phone link's sockets: an HTTP/1.1 server and the discovery responder, on
// an Asio loop in a thread of their own. It makes the checks that need no state
// and hands every other request over through `Dispatch`; the answer comes back
// through `reply`. One request per connection.
class LanServer {
 public:
  struct Config {
    std::uint16_t tcpPort = 47821;  // 0 picks a free port (tests)
    std::uint16_t udpPort = 47822;
    std::chrono::milliseconds idle{10000};
    std::string hostName;  // UTF-8; named in the discovery answer
  };

  class Session;
  // The way back to the connection a request came on. Holds no connection alive.
  struct Responder {
    std::weak_ptr<Session> session;
  };
  // Called on the I/O thread for every request that passed the stateless checks.
  using Dispatch = std::function<void(LanRequest, Responder)>;

  // Largest body accepted, declared or read.
  static constexpr std::uint64_t kBodyLimit = 4194304;
  // Connections from local addresses served at once; more wait in the listen backlog.
  static constexpr std::size_t kMaxConnections = 32;
  // Connections of one address at once; more are closed as they arrive, so one host
  // can't take every slot.
  static constexpr std::size_t kMaxPerAddress = 8;
  // Connections from other addresses at once, each only told "local network only";
  // more are closed as they arrive. They never take a local sender's slot.
  static constexpr std::size_t kMaxForeign = 8;
  // A whole request, header and body, has this many idle spans to arrive, however it trickles.
  static constexpr int kRequestSpans = 3;

  // Binds both sockets and starts the thread. Throws std::runtime_error with the
  // system's text when the TCP port cannot be bound; a discovery socket that
  // cannot be bound is left out.
  LanServer(Config config, Dispatch dispatch);
  // Closes every socket, drops open connections and joins the thread.
  ~LanServer();
  LanServer(const LanServer&) = delete;
  LanServer& operator=(const LanServer&) = delete;

  std::uint16_t tcpPort() const;
  // 0 when discovery could not be bound.
  std::uint16_t udpPort() const;
  // Writes the reply on the I/O thread; dropped when that connection is gone.
  void reply(const Responder& to, LanReply reply);

  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace mp
