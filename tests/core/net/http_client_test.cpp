/*
 * Drives an HttpClient against servers on loopback and checks what comes back: an answer with
 * status, headers, body and size, or a fixed sentence saying why there is none. The fixture holds
 * one client and one plain server. start sends a request and wraps the running task in a probe;
 * fetch and failure wait on that probe and return the answer or the sentence. Routes are set up
 * before the request that needs them. Tests of time limits create a FakeTime first, wait until the
 * server has the request, and then advance the clock by hand.
 */
#include "core/net/http_client.h"
#include "core/net/http_error.h"
#include "support/fake_time.h"
#include "support/loopback_http_server.h"
#include "support/task_probe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mp;
using mp::test::LoopbackHttpServer;
using mp::test::TaskProbe;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  // Returns without waiting for the answer, so a test can look at the client, move the clock or
  // start a second request while this one is still running.
  TaskProbe<HttpResponse> start(HttpRequest request) { return TaskProbe<HttpResponse>(client.send(std::move(request))); }

  HttpResponse fetch(HttpRequest request) {
    auto probe = start(std::move(request));
    EXPECT_TRUE(probe.wait());
    // EXPECT is used because a failing ASSERT returns without a value, which does not compile in a
    // function that returns one. After a failure the caller gets an empty HttpResponse, and its
    // own checks go on without reading a missing value. The error is only dereferenced when there
    // is one to print.
    EXPECT_FALSE(probe.error()) << *probe.error();
    return probe.value().value_or(HttpResponse{});
  }

  // The failure sentence of a request expected to fail.
  std::string failure(HttpRequest request) {
    auto probe = start(std::move(request));
    EXPECT_TRUE(probe.wait());
    EXPECT_FALSE(probe.value());
    // A request that succeeds against expectation has no error and gives "", which matches none of
    // the expected sentences, so the caller's comparison fails as well.
    return probe.error().value_or("");
  }

  void expectNoAddressIn(const std::string& sentence) {
    // An empty sentence would pass the searches below without proving anything, so it is ruled out
    // first.
    EXPECT_FALSE(sentence.empty());
    EXPECT_EQ(sentence.find("127.0.0.1"), std::string::npos) << sentence;
    EXPECT_EQ(sentence.find(std::to_string(server.port())), std::string::npos) << sentence;
    EXPECT_EQ(sentence.find("secret"), std::string::npos) << sentence;
  }

  // Members are destroyed in reverse order, the server before the client. Probes are locals of a
  // test body, so they are gone before either of them.
  HttpClient client;
  LoopbackHttpServer server;
};

TEST_F(HttpClientTest, AnswersWithStatusReasonHeadersAndBody) {
  server.route("/hello", {.headers = {{"Content-Type", "text/plain"}}, .body = "hi there"});
  client.setUserAgent("Tester/2");
  const HttpResponse r = fetch({.url = server.url("/hello?x=1"), .headers = {{"X-Extra", "yes"}}});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.reason, "OK");
  EXPECT_EQ(r.body, "hi there");
  EXPECT_EQ(r.size, 8);
  // The route sent "Content-Type"; the lookup by "content-type" shows that header names are
  // matched without regard to case.
  EXPECT_EQ(r.header("content-type"), "text/plain");
  ASSERT_EQ(server.requests().size(), 1);
  const auto& seen = server.requests()[0];
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.target, "/hello?x=1");
  EXPECT_EQ(seen.header("User-Agent"), "Tester/2");
  EXPECT_EQ(seen.header("X-Extra"), "yes");
}

TEST_F(HttpClientTest, ARequestsOwnUserAgentWins) {
  server.route("/", {.body = "x"});
  client.setUserAgent("Default/1");
  fetch({.url = server.url("/"), .headers = {{"User-Agent", "Own/1"}}});
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].header("User-Agent"), "Own/1");
}

TEST_F(HttpClientTest, AnErrorStatusIsAnAnswer) {
  server.route("/gone", {.status = 404, .reason = "Nope", .body = "missing"});
  // fetch expects no error, so a 404 has to come through as an ordinary response. Callers must
  // look at the status themselves; a failure sentence means that there was no usable answer at
  // all.
  const HttpResponse r = fetch({.url = server.url("/gone")});
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.reason, "Nope");
  EXPECT_EQ(r.body, "missing");
}

TEST_F(HttpClientTest, SendsMethodAndBody) {
  server.route("/post", {.status = 201});
  const HttpResponse r = fetch({.url = server.url("/post"),
                                .method = "POST",
                                .headers = {{"Content-Type", "application/json"}},
                                .body = R"({"a":1})"});
  EXPECT_EQ(r.status, 201);
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].method, "POST");
  EXPECT_EQ(server.requests()[0].body, R"({"a":1})");

  // "See other" turns the request into a plain GET; 307 keeps method and body.
  server.route("/form", {.status = 303, .headers = {{"Location", "/post"}}});
  server.route("/again", {.status = 307, .headers = {{"Location", "/post"}}});
  fetch({.url = server.url("/form"), .method = "POST", .body = "x=1"});
  fetch({.url = server.url("/again"), .method = "POST", .body = "x=2"});
  const QList<LoopbackHttpServer::Request> seen = server.requestsFor("/post");
  // Entry 0 is the direct POST from the start of the test, so the redirected requests are entries
  // 1 and 2.
  ASSERT_EQ(seen.size(), 3);
  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_TRUE(seen[1].body.isEmpty());
  EXPECT_EQ(seen[2].method, "POST");
  EXPECT_EQ(seen[2].body, "x=2");
}

TEST_F(HttpClientTest, RefusesAddressesThatAreNotWebAddresses) {
  // The last two have no scheme at all. They get the same sentence as a wrong scheme, so an empty
  // address needs no handling of its own.
  for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/plain,hi", "not an address", ""}) {
    SCOPED_TRACE(address);
    const std::string sentence = failure({.url = QUrl(QString::fromLatin1(address))});
    EXPECT_EQ(sentence, "Only web addresses (http or https) can be fetched.");
  }
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpClientTest, ACredentialIsNeverSentInTheClearToAnotherHost) {
  // Refused before any connection is made: no host but loopback is reached.
  EXPECT_EQ(failure({.url = QUrl("http://calendar.example.invalid/feed"), .credential = true}),
            "A password or key is never sent over an unencrypted connection.");
  // Loopback over http is fine (test servers, local bridges).
  server.route("/api", {.body = "ok"});
  EXPECT_EQ(fetch({.url = server.url("/api"), .credential = true}).body, "ok");
  // A redirect may not take it elsewhere in the clear, nor to another server.
  server.route("/hop", {.status = 302, .headers = {{"Location", "http://calendar.example.invalid/api"}}});
  EXPECT_EQ(failure({.url = server.url("/hop"), .credential = true}),
            "A password or key is never sent over an unencrypted connection.");
  // Both servers run on loopback at once and so differ by port, which is enough to count as
  // another server. With a credential the redirect is refused before the second server sees a
  // request; without one the same redirect is followed.
  LoopbackHttpServer other;
  other.route("/api", {.body = "other"});
  server.route("/away", {.status = 307, .headers = {{"Location", other.url("/api").toEncoded()}}});
  EXPECT_EQ(failure({.url = server.url("/away"), .credential = true}), "The server redirected to another server.");
  EXPECT_TRUE(other.requests().isEmpty());
  EXPECT_EQ(fetch({.url = server.url("/away")}).body, "other");
  server.route("/same", {.status = 301, .headers = {{"Location", "/api"}}});
  EXPECT_EQ(fetch({.url = server.url("/same"), .credential = true}).body, "ok");
}

TEST_F(HttpClientTest, FollowsRedirectsBetweenWebAddressesOnly) {
  server.route("/old", {.status = 301, .headers = {{"Location", "/new"}}});
  server.route("/new", {.body = "moved here"});
  EXPECT_EQ(fetch({.url = server.url("/old")}).body, "moved here");

  server.route("/to-file", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
  const std::string sentence = failure({.url = server.url("/to-file")});
  EXPECT_EQ(sentence, "The server redirected to an address that cannot be fetched.");

  server.route("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
  EXPECT_EQ(failure({.url = server.url("/loop")}), "The server redirected too many times.");
  // The first request and ten followed redirects make 11; the redirect in the eleventh answer is
  // the one refused.
  EXPECT_EQ(server.requestsFor("/loop").size(), 11);
}

TEST_F(HttpClientTest, HttpsPeersAreVerified) {
  LoopbackHttpServer secure(LoopbackHttpServer::Tls::on);
  secure.route("/s", {.body = "sealed"});
  // This must come before trustCertificates: it shows that the test authority's certificate is
  // refused until that authority is trusted. The same address then works, so the certificate was
  // the only obstacle.
  EXPECT_EQ(failure({.url = secure.url("/s")}), "A secure connection to the server could not be made.");
  client.trustCertificates(LoopbackHttpServer::testCa());
  EXPECT_EQ(fetch({.url = secure.url("/s")}).body, "sealed");
}

TEST_F(HttpClientTest, NeverRedirectsFromHttpsToHttp) {
  // Trust is set up first so that the secure connection succeeds and the redirect itself is what
  // fails.
  client.trustCertificates(LoopbackHttpServer::testCa());
  LoopbackHttpServer secure(LoopbackHttpServer::Tls::on);
  server.route("/plain", {.body = "in the clear"});
  secure.route("/down", {.status = 302, .headers = {{"Location", server.url("/plain").toEncoded()}}});
  EXPECT_EQ(failure({.url = secure.url("/down")}), "The server redirected to a less safe address.");
  EXPECT_TRUE(server.requests().isEmpty());
  // Upwards is fine.
  server.route("/up", {.status = 307, .headers = {{"Location", secure.url("/s").toEncoded()}}});
  secure.route("/s", {.body = "sealed"});
  EXPECT_EQ(fetch({.url = server.url("/up")}).body, "sealed");
}

TEST_F(HttpClientTest, TheDeadlineCoversTheWholeAnswer) {
  test::FakeTime ft;
  server.route("/slow", {.body = "late", .hold = true});
  auto probe = start({.url = server.url("/slow"), .deadline = seconds(25)});
  // The sockets are real even though the clock is not. Moving the clock before the request has
  // reached the server would test a request still on its way, not one waiting for its answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  // 24 seconds is one short of the deadline and must leave the request running. One more makes
  // exactly 25, so the limit strikes when it is reached, not some time after.
  ft.advance(seconds(24));
  EXPECT_FALSE(probe.done());
  ft.advance(seconds(1));
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(probe.error(), "The server took too long to answer.");
}

// The count goes 0, 2, 1, 0: two requests start, the quick one is answered, and the held one fails
// when the fake clock reaches its 25-second deadline. The refused ftp address at the end leaves it
// at 0.
TEST_F(HttpClientTest, PendingCountsRequestsFromSendingUntilAnsweredOrFailed) {
  test::FakeTime ft;
  server.route("/held", {.body = "late", .hold = true});
  server.route("/now", {.body = "here"});
  EXPECT_EQ(client.pending(), 0);
  auto held = start({.url = server.url("/held"), .deadline = seconds(25)});
  auto answered = start({.url = server.url("/now")});
  EXPECT_EQ(client.pending(), 2) << "counted from the moment of sending";
  ASSERT_TRUE(answered.wait());
  EXPECT_EQ(client.pending(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  ft.advance(seconds(25));
  ASSERT_TRUE(held.wait());
  EXPECT_TRUE(held.error());
  EXPECT_EQ(client.pending(), 0) << "a failure ends the count too";
  EXPECT_FALSE(failure({.url = QUrl(QStringLiteral("ftp://127.0.0.1/x"))}).empty());
  EXPECT_EQ(client.pending(), 0) << "a refused address was never out";
}

TEST_F(HttpClientTest, AQuietConnectionFailsAfterTheInactivityLimit) {
  test::FakeTime ft;
  server.route("/stall", {.body = "BEGIN and then nothing", .stallAfter = 5});
  // Only the inactivity limit can end this request, since the clock moves 20 seconds and the
  // deadline is ten minutes away. Its sentence differs from the one for a passed deadline, so the
  // check also tells which limit struck.
  auto probe = start({.url = server.url("/stall"), .deadline = minutes(10), .inactivity = seconds(20)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }));
  ft.advance(seconds(20));
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(probe.error(), "The server stopped answering.");
}

TEST_F(HttpClientTest, TheHeadDeadlineCoversOnlyTheWaitForTheHead) {
  test::FakeTime ft;
  server.route("/late-head", {.body = "late", .hold = true});
  auto late = start({.url = server.url("/late-head"), .deadline = minutes(10), .headDeadline = seconds(30)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  ft.advance(seconds(29));
  EXPECT_FALSE(late.done());
  ft.advance(seconds(1));
  ASSERT_TRUE(late.wait());
  EXPECT_EQ(late.error(), "The server took too long to answer.");

  // Once the head is in, a slow body runs past the head's limit.
  server.route("/slow-body", {.body = "BEGIN and the rest", .stallAfter = 5});
  auto slow = start({.url = server.url("/slow-body"), .deadline = minutes(10), .inactivity = seconds(60),
                     .headDeadline = seconds(30)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }));
  // Gives the head real time to reach the client. If the clock jumped while the client was still
  // waiting for it, the 30-second head limit would strike and the test would fail for the wrong
  // reason.
  QTest::qWait(50);
  // 45 seconds is past the head limit of 30 but short of the 60 allowed without data. The next 15
  // make 60, and the inactivity sentence shows which limit ended the request.
  ft.advance(seconds(45));
  EXPECT_FALSE(slow.done());
  ft.advance(seconds(15));
  ASSERT_TRUE(slow.wait());
  EXPECT_EQ(slow.error(), "The server stopped answering.");
}

TEST_F(HttpClientTest, ABodyBeyondTheCapFails) {
  server.route("/big", {.body = QByteArray(5000, 'x')});
  // The cap is inclusive: 5000 bytes fail against 4999 and pass against 5000.
  EXPECT_EQ(failure({.url = server.url("/big"), .maxBodyBytes = 4999}), "The answer is too large.");
  EXPECT_EQ(fetch({.url = server.url("/big"), .maxBodyBytes = 5000}).size, 5000);
}

TEST_F(HttpClientTest, ABodyWithoutDeclaredLengthIsCappedWhileItArrives) {
  server.setHandler([](const LoopbackHttpServer::Request&) {
    // No Content-Length: the answer ends when the connection closes.
    return LoopbackHttpServer::Response{.headers = {{"Content-Length", ""}}, .body = QByteArray(5000, 'y')};
  });
  // With no length announced there is nothing to refuse up front, so the client has to count the
  // bytes as they come.
  EXPECT_EQ(failure({.url = server.url("/"), .maxBodyBytes = 100}), "The answer is too large.");
}

TEST_F(HttpClientTest, ABodyArrivesWholeAndInOrderWhateverItsSize) {
  // Bodies arrive in blocks; a large one is put together away from the UI
  // thread, a small one in place, and both must read as sent.
  for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(300'000), qsizetype(1024 * 1024),
                               qsizetype(1024 * 1024 + 1), qsizetype(6 * 1024 * 1024 + 7)}) {
    QByteArray payload(size, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which does not divide evenly into power-of-two blocks.
    // With blocks of 4096, for example, the second would start at value 80 and not 0, so swapped
    // or repeated blocks show up in the comparison.
    for (qsizetype i = 0; i < size; ++i) payload[i] = char(i % 251);
    server.route("/sized", {.body = payload});
    server.route("/unsized", {.body = payload, .omitLength = true});
    for (const char* path : {"/sized", "/unsized"}) {
      SCOPED_TRACE(std::to_string(size) + path);
      const HttpResponse r = fetch({.url = server.url(path)});
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.size, size);
      EXPECT_TRUE(r.body == payload);
    }
  }
}

TEST_F(HttpClientTest, ABodyCutShortIsAFailureNotAnAnswer) {
  // The head promises 100 bytes and the body has 10. Handing over those ten as an answer would let
  // a broken download pass as complete.
  server.route("/cut", {.headers = {{"Content-Length", "100"}}, .body = "only ten.."});
  EXPECT_EQ(failure({.url = server.url("/cut")}), "The server closed the connection before answering.");
}

TEST_F(HttpClientTest, ALengthThatCannotBeReadIsAFailure) {
  // Qt reads such an answer to the end of the connection: cut off, it would pass as whole.
  for (const QByteArray& length : {QByteArray("abc"), QByteArray("12x"), QByteArray("-5")}) {
    SCOPED_TRACE(length.toStdString());
    server.route("/odd", {.headers = {{"Content-Length", length}}, .body = "BEGIN:VCALENDAR\r\n"});
    EXPECT_EQ(failure({.url = server.url("/odd")}), "The answer arrived incomplete.");
  }
  // Spaces around the number are allowed in a header, so the check on lengths must not refuse
  // them.
  server.route("/fine", {.headers = {{"Content-Length", " 4 "}}, .body = "four"});
  EXPECT_EQ(fetch({.url = server.url("/fine")}).body, "four");
}

// A server on a thread of its own, as fast as a real one: it answers one
// request with a chunked body that never ends, counting what the client's
// side took, until the client goes away.
class EndlessServer {
 public:
  EndlessServer() {
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroing the address leaves the port at 0, which asks the system for any free one;
    // getsockname then reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listen, 1) != 0 ||
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("endless server could not listen");
    _port = ntohs(address.sin_port);
    // Started last, when the socket is listening and _port is set, so run finds everything ready
    // and url() is valid as soon as the constructor returns.
    _thread = std::thread([this] { run(); });
  }
  ~EndlessServer() {
    // The order matters. The flag ends a running send loop, the shutdown wakes an accept still
    // waiting for a client, and join then waits for run to finish. The descriptor is closed only
    // after that, so the thread cannot use a number the system has given to something else.
    _stop = true;
    ::shutdown(_listen, SHUT_RDWR);
    _thread.join();
    ::close(_listen);
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/endless").arg(_port)); }
  qint64 sent() const { return _sent; }

 private:
  void run() {
    const int c = ::accept(_listen, nullptr, nullptr);
    if (c < 0) return;
    const timeval wake{0, 200'000};  // a blocked send looks at _stop now and then
    ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &wake, sizeof wake);
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) return (void)::close(c);
      // The blank line that ends the head may be split between two reads, so the search runs over
      // everything received so far and not just the latest piece.
      head.append(buffer, size_t(n));
    }
    const std::string start = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are written in hexadecimal, so "10000" announces the 0x10000 (65,536) bytes that
    // follow. A chunked body ends with a chunk of size zero, which is not sent here.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'z') + "\r\n";
    bool open = sendAll(c, start);
    while (open && !_stop) open = sendAll(c, chunk);
    ::close(c);
  }
  bool sendAll(int c, const std::string& data) {
    for (size_t at = 0; at < data.size() && !_stop;) {
      // MSG_NOSIGNAL turns a write to a connection the client has closed into an error return;
      // otherwise SIGPIPE would by default end the whole test program.
      const ssize_t n = ::send(c, data.data() + at, data.size() - at, MSG_NOSIGNAL);
      // A send that finds no room within the timeout set in run fails with EAGAIN. Going round
      // again tests _stop, which lets the destructor's join finish even when the client has
      // stopped reading.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      at += size_t(n);
      _sent += n;
    }
    // Also reached when _stop ended the loop with data left over, so true does not mean that
    // everything was sent; run tests _stop itself.
    return true;
  }

  int _listen = -1;
  quint16 _port = 0;
  std::thread _thread;
  // Both atomics are shared between the test's thread and the server's: the destructor sets _stop
  // for run to read, and sendAll adds to _sent while the test reads it. They are declared after
  // _thread, but the thread starts in the constructor body, when all members are initialised.
  std::atomic<bool> _stop = false;
  std::atomic<qint64> _sent = 0;
};

TEST_F(HttpClientTest, AnEndlessBodyStopsAtTheCapNotAtTheDeadline) {
  // Qt's network thread read on into memory while the answer waited to be
  // taken: an endless body reached a gigabyte before anything stopped it.
  constexpr qint64 kCap = 8 * 1024 * 1024;
  EndlessServer endless;
  auto probe = start({.url = endless.url(), .deadline = seconds(120), .maxBodyBytes = kCap});
  ASSERT_TRUE(probe.wait(60'000));
  // The sentence tells the two ways of stopping apart: a passed deadline would read "The server
  // took too long to answer."
  EXPECT_EQ(probe.error(), "The answer is too large.");
  // Whatever the socket buffers held besides; far below what an unthrottled reader takes in.
  EXPECT_LT(endless.sent(), kCap + 64 * 1024 * 1024);
}

TEST_F(HttpClientTest, RefusesUnspecifiedLinkLocalAndMulticastAddresses) {
  for (const char* address : {"http://0.0.0.0:1/feed", "http://0/feed", "http://169.254.169.254/latest/meta-data",
                              "http://2852039166/", "http://[fe80::1]/x", "http://[::]/x", "http://[::ffff:169.254.1.1]/x",
                              "http://224.0.0.1/x", "http://[ff02::1]/x"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(failure({.url = QUrl(QString::fromLatin1(address))}), "That address cannot be fetched.");
    server.route("/hop", {.status = 302, .headers = {{"Location", address}}});
    EXPECT_EQ(failure({.url = server.url("/hop")}), "The server redirected to an address that cannot be fetched.");
  }
  // Loopback stays reachable, directly and by redirect.
  server.route("/home", {.body = "at home"});
  server.route("/hop", {.status = 302, .headers = {{"Location", server.url("/home").toEncoded()}}});
  EXPECT_EQ(fetch({.url = server.url("/hop")}).body, "at home");
}

TEST_F(HttpClientTest, StreamsTheBodyToAFileWithItsDigest) {
  QTemporaryDir dir;
  QByteArray payload;
  for (int i = 0; i < 200000; ++i) payload += char('a' + i % 26);
  server.route("/pack", {.body = payload});
  const QString path = dir.filePath("pack.bin");
  const HttpResponse r = fetch({.url = server.url("/pack"), .saveTo = path});
  // With saveTo the content goes to the file and body stays empty; size and sha256Hex still
  // describe the whole content, so a caller can verify it without reading the file again.
  EXPECT_TRUE(r.body.isEmpty());
  EXPECT_EQ(r.size, payload.size());
  EXPECT_EQ(r.sha256Hex, QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), payload);
}

TEST_F(HttpClientTest, AFailedStreamLeavesNoFile) {
  QTemporaryDir dir;
  server.route("/pack", {.body = QByteArray(1000, 'z')});
  const QString path = dir.filePath("pack.bin");
  EXPECT_EQ(failure({.url = server.url("/pack"), .maxBodyBytes = 10, .saveTo = path}), "The answer is too large.");
  EXPECT_FALSE(QFile::exists(path));
  // Missing folders are not created: the request fails with a sentence of its own, distinct from
  // the network failures.
  EXPECT_EQ(failure({.url = server.url("/pack"), .saveTo = dir.filePath("no/such/folder/x")}),
            "The download could not be saved.");
}

TEST_F(HttpClientTest, ReportsProgressAgainstTheAnnouncedLength) {
  QTemporaryDir dir;
  const QByteArray payload(300000, 'p');
  server.route("/sized", {.body = payload});
  server.route("/unsized", {.body = payload, .omitLength = true});
  for (const char* path : {"/sized", "/unsized"}) {
    SCOPED_TRACE(path);
    std::vector<std::pair<qint64, qint64>> seen;
    const HttpResponse r = fetch({.url = server.url(path),
                                  .saveTo = dir.filePath("p.bin"),
                                  .progress = [&](qint64 received, qint64 total) {
                                    seen.emplace_back(received, total);
                                    return true;
                                  }});
    EXPECT_EQ(r.size, payload.size());
    ASSERT_FALSE(seen.empty());
    // Each report must be larger than the one before, so a callback is not called twice for the
    // same count. The last report equals the full size, and the total is -1 throughout the final
    // report when the server announced no length.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
    EXPECT_EQ(seen.back().first, payload.size());
    EXPECT_EQ(seen.back().second, std::string(path) == "/sized" ? payload.size() : -1);
  }
}

TEST_F(HttpClientTest, AProgressCallbackCanStopTheTransfer) {
  QTemporaryDir dir;
  server.route("/big", {.body = QByteArray(300000, 'b')});
  const QString path = dir.filePath("big.bin");
  int calls = 0;
  // The first call makes calls 1, and 1 > 1 is false, which asks for the stop. A later call would
  // return true and raise the count, so calls being 1 afterwards proves that none followed.
  EXPECT_EQ(failure({.url = server.url("/big"), .saveTo = path, .progress = [&](qint64, qint64) { return ++calls > 1; }}),
            "The transfer was stopped.");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(HttpClientTest, NetworkFailuresNeverNameTheAddress) {
  // Listening on port 0 obtains a free port, and closing again leaves it with nobody listening, so
  // the connection is refused at once and no outside host is needed.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  const std::string sentence =
      failure({.url = QUrl(QStringLiteral("http://127.0.0.1:%1/secret-token/feed.ics").arg(port))});
  EXPECT_EQ(sentence, "The server refused the connection.");
  expectNoAddressIn(sentence);
}

}  // namespace
