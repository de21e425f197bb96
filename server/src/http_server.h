#pragma once
// Accepts connections (plain or TLS), reads each request within its limits and hands it to the Api.

#include "api.h"

#include <boost/asio/ssl.hpp>

#include <map>
#include <mutex>
#include <optional>

namespace mps {

class HttpServer {
public:
  HttpServer(asio::io_context& io, Api& api, const ServerConfig& config);
  // Binds and starts accepting; gives the bound port.
  unsigned short start();
  // Stops accepting; sessions end after their current answer.
  void stop();
  // Connections open now.
  int active() const;

private:
  asio::awaitable<void> acceptLoop();
  asio::awaitable<void> session(asio::ip::tcp::socket socket);
  template <class Stream>
  asio::awaitable<void> exchange(Stream& stream, const std::string& peer);
  // Writes the answer; true when the connection stays open for another request.
  template <class Stream>
  asio::awaitable<bool> reply(Stream& stream, Response& res, bool keepAlive);
  std::string clientAddress(const std::string& peer, const Request& request) const;
  // Takes a place for a connection from `peer`; false when that address or the server is full.
  bool admit(const std::string& peer);
  void leave(const std::string& peer);
  // Waits for the one place for a large body; false when the wait outlasts a request's time.
  asio::awaitable<bool> enterLargeBody();
  void leaveLargeBody();

  asio::io_context& io_;
  Api& api_;
  const ServerConfig& config_;
  asio::ip::tcp::acceptor acceptor_;
  std::optional<asio::ssl::context> tls_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> active_{0};
  int maxConnections_ = 0;
  std::mutex connectionsMutex_;
  std::map<std::string, int> perAddress_;
  std::atomic<bool> largeBodyBusy_{false};
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopback(const std::string& host);

}  // namespace mps
