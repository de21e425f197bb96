/*
 * A small HTTP client for tests that keeps control of the exact bytes sent. exchange() joins the
 * pieces: connect, send the prepared text, collect bytes until the peer closes or falls silent,
 * then cut the reply apart. RawSocket owns one descriptor, with -1 for none. Its calls block, so a
 * server living on the calling thread could not answer; offThread() is there for that.
 */
#include "support/lan_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mp::test {

RawSocket::~RawSocket() { close(); }

void RawSocket::close() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

bool RawSocket::connect(const std::string& host, std::uint16_t port, const std::string& from) {
  close();
  _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (_fd < 0) return false;
  if (!from.empty()) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    // The source port is left at 0, so the system picks a free one and only the address is fixed.
    if (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        ::bind(_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
      return false;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  if (::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) return false;
  return ::connect(_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

bool RawSocket::sendAll(const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would by default end the test process.
    const ssize_t n = ::send(_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string RawSocket::readUntilClosed(int timeoutMs, bool* closed) {
  std::string out;
  if (closed) *closed = false;
  char chunk[65536];
  for (;;) {
    pollfd p{_fd, POLLIN, 0};
    // The timeout starts afresh with each wait, so it limits silence and not the total: a peer
    // sending one byte a second does not trip a limit of 2,000 ms.
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return out;
    const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (closed) *closed = true;
      return out;
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string httpRequest(const std::string& method, const std::string& path, const std::string& body,
                        const std::vector<std::string>& headers, bool withLength) {
  std::string out = method + " " + path + " HTTP/1.1\r\nHost: pc\r\n";
  for (const auto& h : headers) out += h + "\r\n";
  if (withLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

RawReply parseReply(const std::string& raw) {
  RawReply reply;
  const auto headEnd = raw.find("\r\n\r\n");
  // Text without this prefix or without the blank line gives the default reply, status 0, even if
  // some bytes came.
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return reply;
  reply.status = std::atoi(raw.c_str() + 9);
  const std::string head = raw.substr(0, headEnd);
  const auto type = head.find("Content-Type: ");
  // 14 is the length of "Content-Type: ". When this is the last header, no line break follows
  // within head, and the huge count left by the subtraction makes substr() run to the end.
  if (type != std::string::npos) reply.contentType = head.substr(type + 14, head.find("\r\n", type) - type - 14);
  reply.body = raw.substr(headEnd + 4);
  return reply;
}

RawReply exchange(std::uint16_t port, const std::string& request, const std::string& host, int timeoutMs,
                  const std::string& from) {
  RawSocket socket;
  if (!socket.connect(host, port, from) || !socket.sendAll(request)) return {};
  return parseReply(socket.readUntilClosed(timeoutMs));
}

}  // namespace mp::test
