/*
 * Puts a sender and the receiver in two network namespaces joined by a veth pair, so that PhoneLan
 * sees real remote addresses, public or private. A namespace belongs to a thread, so the sender
 * runs on its own, and promises keep the two in step: sender ready, link moved, ports known, idle
 * sockets open, local phone answered. Each side reports a failed setup, and the test is then
 * skipped. The expectations run last, after the sender has finished.
 */
#include "core/phone/lan/phone_lan.h"

#include "support/fakes/fake_lan_phone_hub.h"
#include "support/lan_client.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>

namespace mp {
namespace {

// Runs `ip` with these arguments in the calling thread's network namespace.
bool ip(const QStringList& arguments) {
  // A child process starts in the namespace of the thread that forked it, so the same command acts
  // on a different network depending on which thread calls this.
  const QString program = QStandardPaths::findExecutable(QStringLiteral("ip"), {"/usr/sbin", "/sbin", "/usr/bin"});
  return !program.isEmpty() && QProcess::execute(program, arguments) == 0;
}

// Puts this thread in a fresh network namespace and brings it back on destruction.
class OwnNetwork {
 public:
  // thread-self matters here: /proc/self would name the main thread's namespace, which is the
  // wrong one when the sender's thread asks. unshare() likewise moves only the calling thread.
  OwnNetwork() : _original(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
    if (_original < 0) {
      _why = std::string("cannot read this thread's namespace: ") + std::strerror(errno);
    } else if (::unshare(CLONE_NEWNET) != 0) {
      // The reason is stored before close(), which may overwrite errno. The -1 left behind makes
      // ok() false and gives the destructor nothing to do.
      _why = std::string("network namespaces are not permitted here: ") + std::strerror(errno);
      ::close(std::exchange(_original, -1));
    }
  }
  // setns() moves the calling thread, so the object must be destroyed on the thread that made it.
  ~OwnNetwork() {
    if (_original >= 0) {
      ::setns(_original, CLONE_NEWNET);
      ::close(_original);
    }
  }
  bool ok() const { return _original >= 0; }
  const std::string& why() const { return _why; }

 private:
  int _original;
  std::string _why;
};

struct SenderSaw {
  std::string setup;  // empty when the sender's side came up
  test::RawReply hello;
  // Starts true, so a sender that never got as far as asking cannot pass for one that was ignored.
  bool discoveryAnswered = true;
};

// Connections the sender holds open, sending nothing, while a phone on this computer asks.
constexpr int kIdleSockets = 200;

struct Network {
  // Both addresses are given a /24 prefix, so the two ends must share their first three numbers to
  // reach each other.
  const char* receiver;
  const char* sender;
  bool served;
};

class PhoneLanNamespace : public ::testing::TestWithParam<Network> {};

// A sender in a namespace of its own, across a veth pair from the receiver's
// namespace: one at a public address (203.0.113.2) is refused even hello and
// discovery; one on a private network is served.
TEST_P(PhoneLanNamespace, SenderIsServedOnlyFromALocalAddress) {
  const Network net = GetParam();
  OwnNetwork receiverSide;
  if (!receiverSide.ok()) GTEST_SKIP() << receiverSide.why();

  std::promise<pid_t> senderReady;
  std::promise<void> linkMoved;
  std::promise<std::pair<std::uint16_t, std::uint16_t>> ports;
  std::promise<void> idleOpen, localAsked;
  // launch::async guarantees a separate thread. A deferred run would execute inside get(), and the
  // wait for senderReady would never end.
  auto sender = std::async(std::launch::async, [&]() -> SenderSaw {
    SenderSaw saw;
    OwnNetwork own;
    // `ip` finds a namespace by a kernel thread id, so the sender passes on its own. -1 says there
    // is no namespace to move the link into.
    senderReady.set_value(own.ok() ? static_cast<pid_t>(::syscall(SYS_gettid)) : -1);
    if (!own.ok()) return {own.why()};
    linkMoved.get_future().wait();
    if (!ip({"link", "set", "lo", "up"}) || !ip({"addr", "add", QString::fromLatin1(net.sender) + "/24", "dev", "mpb"}) ||
        !ip({"link", "set", "mpb", "up"}))
      return {"could not set up the sender's side of the veth pair"};
    const auto [tcpPort, udpPort] = ports.get_future().get();
    // Port 0 is what arrives when the receiver was never started, so there is nothing to connect
    // to.
    if (tcpPort == 0) return {"receiver did not start"};
    saw.hello = test::exchange(tcpPort, test::httpRequest("GET", "/mp/hello"), net.receiver);
    {
      // The sockets stay open until the local phone has its reply, and close at the end of this
      // block, before the discovery question.
      std::vector<test::RawSocket> idle(kIdleSockets);
      for (auto& socket : idle) socket.connect(net.receiver, tcpPort);
      idleOpen.set_value();
      localAsked.get_future().wait();
    }

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(udpPort);
    ::inet_pton(AF_INET, net.receiver, &to.sin_addr);
    ::sendto(fd, "MPFIND1", 7, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    // Over UDP a refusal is plain silence, so no reply within one second counts as not answered.
    saw.discoveryAnswered = ::poll(&p, 1, 1000) == 1;
    ::close(fd);
    return saw;
  });

  const pid_t senderThread = senderReady.get_future().get();
  // A new namespace starts with its loopback down, so it is raised before the local phone can use
  // 127.0.0.1. The pair is made on this side and one end is then handed over; the sender sets that
  // end's address itself, as it is now out of reach here.
  const bool linked = senderThread > 0 && ip({"link", "set", "lo", "up"}) &&
                      ip({"link", "add", "mpa", "type", "veth", "peer", "name", "mpb"}) &&
                      ip({"link", "set", "mpb", "netns", QString::number(senderThread)}) &&
                      ip({"addr", "add", QString::fromLatin1(net.receiver) + "/24", "dev", "mpa"}) && ip({"link", "set", "mpa", "up"});
  // Set even when the link failed, or a sender waiting for it would never return.
  linkMoved.set_value();

  test::FakeLanPhoneHub hub;
  PhoneLan lan(hub, PhoneLanOptions{.tcpPort = 0, .udpPort = 0});
  if (linked) lan.start();
  ports.set_value({lan.boundTcpPort(), lan.boundUdpPort()});
  auto idleReady = idleOpen.get_future();
  const test::RawReply local = test::offThread([&] {
    // A sender whose setup fails returns without setting idleOpen, so this wait has a limit.
    if (!linked || idleReady.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return test::RawReply{};
    auto reply = test::exchange(lan.boundTcpPort(), test::httpRequest("GET", "/mp/hello"), "127.0.0.1", 5000);
    localAsked.set_value();
    return reply;
  });
  // Without a link the lambda above returned before setting this promise. With one it may already
  // be set, and a second set_value() would throw.
  if (!linked) localAsked.set_value();
  // The sender uses promises that live in this function, so its result is collected before either
  // skip below.
  const SenderSaw saw = test::offThread([&] { return sender.get(); });
  if (!linked) GTEST_SKIP() << "could not make a veth pair between two namespaces (is `ip` installed?)";
  if (!saw.setup.empty()) GTEST_SKIP() << saw.setup;

  if (net.served) {
    EXPECT_EQ(saw.hello.status, 200);
    EXPECT_TRUE(saw.discoveryAnswered);
  } else {
    // The public sender does reach the TCP port and gets a reasoned 403, while its UDP question
    // gets nothing.
    EXPECT_EQ(saw.hello.status, 403);
    EXPECT_EQ(saw.hello.json(), (Json{{"error", "local network only"}}));
    EXPECT_FALSE(saw.discoveryAnswered);
  }
  EXPECT_EQ(local.status, 200) << "a phone here is answered beside " << kIdleSockets << " idle connections from the sender";
}

INSTANTIATE_TEST_SUITE_P(Senders, PhoneLanNamespace,
                         ::testing::Values(Network{"203.0.113.1", "203.0.113.2", false},
                                           Network{"10.77.0.1", "10.77.0.2", true}));

}  // namespace
}  // namespace mp
