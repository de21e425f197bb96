/*
 * Asks a running PhoneLan for its whereabouts over UDP and checks the reply, its time-to-live and
 * the silence that meets any other text. ask() is a plain blocking client on the test's thread, so
 * the receiver has to answer from another thread. The reply names the TCP port, which ties
 * discovery to the HTTP side.
 */
#include "core/phone/lan/phone_lan.h"

#include "support/fakes/fake_lan_phone_hub.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

namespace mp {
namespace {

struct Answer {
  std::string payload;
  // Stays -1 if the datagram came without a time-to-live, so the check for 1 cannot pass by
  // accident.
  int ttl = -1;
};

// Sends one datagram from loopback and waits briefly for the answer, reading the
// time-to-live it arrived with.
std::optional<Answer> ask(std::uint16_t port, const std::string& payload, int waitMs) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  // Linux hands over a datagram's time-to-live as control data only when the socket has asked for
  // it.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  std::optional<Answer> answer;
  pollfd p{fd, POLLIN, 0};
  // A timeout returns 0 and leaves the answer empty, which is how callers see silence.
  if (::poll(&p, 1, waitMs) == 1) {
    char data[2048];
    char control[256];
    iovec io{data, sizeof data};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd, &msg, 0);
    // Zero bytes is still an answer, since an empty datagram is valid in UDP.
    if (n >= 0) {
      answer = Answer{std::string(data, static_cast<std::size_t>(n))};
      for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) std::memcpy(&answer->ttl, CMSG_DATA(c), sizeof(int));
    }
  }
  ::close(fd);
  return answer;
}

TEST(PhoneLanDiscovery, AnswersTheWordOnlyWithOneHop) {
  test::FakeLanPhoneHub hub;
  // Port 0 lets the system pick free ports, so the real numbers are read back after start().
  PhoneLan lan(hub, PhoneLanOptions{.tcpPort = 0, .udpPort = 0, .hostName = QStringLiteral("desk-pc")});
  lan.start();
  ASSERT_TRUE(lan.running());
  const std::uint16_t port = lan.boundUdpPort();
  ASSERT_NE(port, 0);
  // White space around the word is ignored on both sides.
  for (const std::string word : {"MPFIND1", "MPFIND1\n", " MPFIND1 ", "\tMPFIND1\r\n"}) {
    const auto answer = ask(port, word, 5000);
    ASSERT_TRUE(answer) << word;
    EXPECT_EQ(answer->payload, R"({"app":"MirelPindle","name":"desk-pc","port":)" + std::to_string(lan.boundTcpPort()) + "}")
        << word;
    EXPECT_EQ(answer->ttl, 1) << word;
  }
  // Silence costs the full wait, so it is kept to 300 ms here, against 5 s where an answer is due.
  // The word is case-sensitive, and neither trailing text nor an empty datagram will do.
  for (const std::string other : {"mpfind1", "MPFIND2", "MPFIND1 x", ""}) EXPECT_FALSE(ask(port, other, 300)) << other;
  // Still answering after what it ignored.
  EXPECT_TRUE(ask(port, "MPFIND1", 5000));
  lan.stop();
  EXPECT_FALSE(ask(port, "MPFIND1", 300));
}

}  // namespace
}  // namespace mp
