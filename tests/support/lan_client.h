#pragma once

#include "core/json/json.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace mp::test {

// A blocking TCP client on plain sockets, for talking to a server from a thread
// that is not the UI thread.
class RawSocket {
 public:
  RawSocket() = default;
  ~RawSocket();
  RawSocket(RawSocket&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
  RawSocket& operator=(RawSocket&&) = delete;

  // Connects to an IPv4 address, from the local address `from` when given; false on failure.
  bool connect(const std::string& host, std::uint16_t port, const std::string& from = {});
  bool sendAll(const std::string& data);
  // Everything until the peer closes or `timeoutMs` pass without a byte; `closed`
  // tells which (a reset counts as closed).
  std::string readUntilClosed(int timeoutMs, bool* closed = nullptr);
  void close();
  int fd() const { return _fd; }

 private:
  int _fd = -1;
};

struct RawReply {
  int status = 0;  // 0: the connection ended without a reply
  std::string contentType;
  std::string body;
  Json json() const { return parseJson(body); }
};

// One HTTP/1.1 request; `withLength` adds the Content-Length of `body`.
std::string httpRequest(const std::string& method, const std::string& path, const std::string& body = {},
                        const std::vector<std::string>& headers = {}, bool withLength = true);
RawReply parseReply(const std::string& raw);
// Sends `request` to host:port (from the local address `from` when given) and reads the reply
// until the server closes.
RawReply exchange(std::uint16_t port, const std::string& request, const std::string& host = "127.0.0.1",
                  int timeoutMs = 15000, const std::string& from = {});

// Runs `f` on a thread of its own while this thread keeps processing Qt events.
template <class F>
auto offThread(F f) {
  auto future = std::async(std::launch::async, std::move(f));
  while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return future.get();
}

}  // namespace mp::test
