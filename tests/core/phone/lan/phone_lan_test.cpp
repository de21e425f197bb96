/*
 * Exercises PhoneLan's HTTP side over real loopback sockets: pairing, bearer tokens, notify and
 * remove, body limits, timeouts, connection limits, and start and stop. The fixture joins a fake
 * clock, a fake hub that records what arrives, and a receiver on ports the system picks. Requests
 * travel as raw text through send(), which most helpers build on, and the tests then compare the
 * reply with what the hub and the pairing state hold. Tests that need partial or slow requests
 * drive a RawSocket themselves.
 */
#include "core/phone/lan/phone_lan.h"

#include "core/phone/phone_tokens.h"
#include "support/fake_time.h"
#include "support/fakes/fake_lan_phone_hub.h"
#include "support/lan_client.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <chrono>
#include <iostream>
#include <thread>

namespace mp {
namespace {

using test::exchange;
using test::httpRequest;
using test::offThread;
using test::RawReply;
using test::RawSocket;

class PhoneLanTest : public ::testing::Test {
 protected:
  // The idle span is a parameter so that a derived fixture can shorten it without repeating the
  // other options.
  explicit PhoneLanTest(std::chrono::milliseconds idle = std::chrono::seconds(10))
      : lan(hub, PhoneLanOptions{.tcpPort = 0, .udpPort = 0, .idle = idle, .hostName = QStringLiteral("desk-pc")}) {}

  void SetUp() override {
    lan.start();
    ASSERT_TRUE(lan.running()) << lan.lanError().value_or(QString()).toStdString();
    port = lan.boundTcpPort();
  }

  // The exchange blocks until the reply is in, so it runs off the test's thread, which requests
  // may need in order to be handled.
  RawReply send(const std::string& request) {
    return offThread([this, request] { return exchange(port, request); });
  }
  RawReply post(const std::string& path, const std::string& body, std::vector<std::string> headers = {}) {
    return send(httpRequest("POST", path, body, headers));
  }
  RawReply postAs(const QString& token, const std::string& path, const Json& body) {
    return post(path, dumpCompact(body), {"Authorization: Bearer " + token.toStdString()});
  }
  RawReply pair(const Json& body) { return post("/mp/pair", dumpCompact(body)); }
  // Gives an empty string once pairing is closed, so a test that needs the old code must save it
  // first.
  std::string code() const { return lan.pairing().code().value_or(QString()).toStdString(); }

  // The order matters: the clock is replaced before the hub and the receiver are built, and the
  // receiver, which refers to the hub, is destroyed first.
  test::FakeTime ft;
  test::FakeLanPhoneHub hub;
  PhoneLan lan;
  std::uint16_t port = 0;
};

Json error(const char* message) { return Json{{"error", message}}; }

// The n-th of several loopback senders, each its own host to the receiver.
std::string sender(std::size_t n) { return "127.0.1." + std::to_string(n + 1); }

TEST_F(PhoneLanTest, RightCodePairsThePhoneOnceAndClosesTheCode) {
  QSignalSpy changed(&lan, &PhoneLan::changed);
  lan.startPairing();
  // The spaces around the code are there to show that it is trimmed before it is compared.
  const RawReply reply = pair({{"code", " " + code() + " "}, {"device", "Pixel 8"}});
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
  const QString token = fromUtf8(reply.json()["token"].get<std::string>());
  EXPECT_EQ(token.size(), 43);
  EXPECT_EQ(reply.json()["name"], "desk-pc");
  ASSERT_EQ(hub.phones.size(), 1u);
  EXPECT_EQ(hub.phones[0].phone.name, QStringLiteral("Pixel 8"));
  // The hub is given only a hash; the token itself goes out in the reply.
  EXPECT_EQ(hub.phones[0].phone.tokenHash, _hash(token));
  EXPECT_EQ(hub.phones[0].phone.id.size(), 11);
  EXPECT_EQ(hub.phones[0].phone.paired, ft.now());
  EXPECT_FALSE(lan.pairing().code());
  ASSERT_TRUE(lan.pairing().justPaired());
  EXPECT_EQ(lan.pairing().justPaired()->id, hub.phones[0].phone.id);
  EXPECT_EQ(changed.count(), 2);  // opened, paired

  // The same code a second time: pairing is closed.
  const RawReply again = pair({{"code", reply.json()["token"]}});
  EXPECT_EQ(again.status, 403);
  EXPECT_EQ(again.json(), error("Pairing is not open on the PC. Press \"Pair a phone\" there first."));
}

TEST_F(PhoneLanTest, FifthWrongCodeClosesPairingEvenForTheRightOne) {
  lan.startPairing();
  const std::string right = code();
  // The second value is needed because the code is random and might itself be 000000.
  const std::string wrong = right == "000000" ? "111111" : "000000";
  for (int i = 1; i <= 4; ++i) {
    const RawReply reply = pair({{"code", wrong}});
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.json(), error("That code is not right.")) << i;
    EXPECT_EQ(lan.pairing().wrongCodes(), i);
  }
  // Attached after the first four tries, so the one signal it counts belongs to the fifth, which
  // closes pairing.
  QSignalSpy changed(&lan, &PhoneLan::changed);
  EXPECT_EQ(pair({{"code", wrong}}).json(), error("Too many wrong codes. Start pairing again on the PC."));
  EXPECT_FALSE(lan.pairing().code());
  EXPECT_EQ(changed.count(), 1);
  // The saved code was right, yet the answer is the one for closed pairing, not the one for a
  // wrong code.
  EXPECT_EQ(pair({{"code", right}}).json(),
            error("Pairing is not open on the PC. Press \"Pair a phone\" there first."));
  EXPECT_TRUE(hub.phones.empty());
}

TEST_F(PhoneLanTest, ExpiredCodeIsRefusedWhileHelloStillSaysPairing) {
  lan.startPairing();
  // The code's life is 600 seconds, and the extra millisecond takes the clock just past it.
  ft.advance(seconds(600));
  ft.advance(milliseconds(1));
  const RawReply hello = send(httpRequest("GET", "/mp/hello"));
  ASSERT_EQ(hello.status, 200);
  EXPECT_EQ(hello.json(), (Json{{"app", "MirelPindle"}, {"name", "desk-pc"}, {"pairing", true}}));
  EXPECT_EQ(pair({{"code", code()}}).json(),
            error("Pairing is not open on the PC. Press \"Pair a phone\" there first."));
  // Running out of time does not clear the code; it is only refused. That is why hello still
  // reports pairing until cancelPairing() is called.
  EXPECT_TRUE(lan.pairing().code());
  lan.cancelPairing();
  // The query string is not part of the path match, so this still reaches hello.
  EXPECT_EQ(send(httpRequest("GET", "/mp/hello?x=1")).json()["pairing"], false);
}

TEST_F(PhoneLanTest, NumericCodeIsComparedByItsText) {
  // Only a code with a leading zero shows the difference between text and number.
  for (int i = 0; i < 500 && code().rfind('0', 0) != 0; ++i) lan.startPairing();
  ASSERT_EQ(code().rfind('0', 0), 0u);
  Json asNumber = Json::object();
  // A code such as 012345 turns into the number 12345, whose text is one digit short and so does
  // not match.
  asNumber["code"] = std::stoi(code());
  EXPECT_EQ(pair(asNumber).json(), error("That code is not right."));
  // The failed try above used up one of the allowed wrong codes but left pairing open, so the same
  // code still works as text.
  EXPECT_EQ(pair({{"code", code()}}).status, 200);
}

TEST_F(PhoneLanTest, DeviceNameDefaultsAndIsCut) {
  // A null here means that the field is left out of the request, which gives the default name. The
  // second name is cut from 70 characters to 60.
  const struct {
    Json device;
    QString name;
  } cases[] = {
      {Json(), QStringLiteral("Phone")},
      {Json(std::string(70, 'n')), QString(60, u'n')},
  };
  for (const auto& c : cases) {
    // A successful pairing closes the code, so each case has to open a new one.
    lan.startPairing();
    Json body{{"code", code()}};
    if (!c.device.is_null()) body["device"] = c.device;
    ASSERT_EQ(pair(body).status, 200);
    EXPECT_EQ(hub.phones.back().phone.name, c.name);
  }
}

TEST_F(PhoneLanTest, PairedPhoneNotifiesAndRemoves) {
  const QString token = hub.pairDirectly(QStringLiteral("Pixel"));
  // Time moves on after pairing, so lastSeen can match the clock only if the request itself
  // updated it.
  ft.advance(minutes(5));
  const RawReply stored = postAs(token, "/mp/notify", {{"key", "k1"}, {"title", "Hi"}, {"text", "there"}});
  EXPECT_EQ(stored.status, 200);
  EXPECT_EQ(stored.json(), (Json{{"ok", true}}));
  ASSERT_EQ(hub.received.size(), 1u);
  EXPECT_EQ(hub.received[0].first["title"], "Hi");
  EXPECT_EQ(hub.received[0].second, hub.phones[0].phone.id);
  EXPECT_EQ(hub.phones[0].lastSeen, ft.now());

  // A key with neither title nor text is turned down by the hub: the request was understood, so
  // the reply is ok false and not an error message.
  const RawReply refused = postAs(token, "/mp/notify", {{"key", "k2"}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.json(), (Json{{"ok", false}}));

  EXPECT_EQ(postAs(token, "/mp/remove", {{"key", "k1"}}).json(), (Json{{"ok", true}}));
  // Removing is forgiving: an unknown key and a missing one both succeed, and the missing one
  // reaches the hub as an empty string.
  EXPECT_EQ(postAs(token, "/mp/remove", {{"key", "unknown"}}).status, 200);
  EXPECT_EQ(postAs(token, "/mp/remove", Json::object()).status, 200);
  EXPECT_EQ(hub.removedKeys, (QStringList{"k1", "unknown", ""}));
  // A key of the wrong type is not treated as missing; it ends in the general 500 reply.
  const RawReply badKey = postAs(token, "/mp/remove", {{"key", 5}});
  EXPECT_EQ(badKey.status, 500);
  EXPECT_EQ(badKey.json(), error("failed"));

  EXPECT_EQ(postAs(token, "/mp/other", Json::object()).json(), error("not found"));

  // Tokens are checked against the hub on each request, so unpairing takes effect on the very next
  // one.
  hub.unpair(hub.phones[0].phone.id);
  EXPECT_EQ(postAs(token, "/mp/notify", {{"title", "Hi"}}).status, 401);
}

TEST_F(PhoneLanTest, BearerSchemeIsExact) {
  const std::string token = hub.pairDirectly().toStdString();
  const std::string body = R"({"key":"k"})";
  // The header's name may be in any case, but the word Bearer may not, and a space must follow it.
  // Spaces around the token are dropped, while one extra character makes it a different token.
  const struct {
    std::vector<std::string> headers;
    int status;
  } cases[] = {
      {{"Authorization: Bearer " + token}, 200},
      {{"authorization: Bearer  " + token + "  "}, 200},  // the rest is trimmed
      {{"Authorization: bearer " + token}, 401},
      {{"Authorization: Bearer" + token}, 401},
      {{"Authorization: Bearer " + token + "x"}, 401},
      {{}, 401},
  };
  for (const auto& c : cases) {
    const RawReply reply = post("/mp/remove", body, c.headers);
    EXPECT_EQ(reply.status, c.status) << (c.headers.empty() ? "none" : c.headers[0]);
    if (c.status == 401) {
      EXPECT_EQ(reply.json(), error("not paired"));
    }
  }
}

TEST_F(PhoneLanTest, MethodsPathsAndBodies) {
  // The POST rows show the order of checks. An empty body to /mp/hello gives 400, and valid JSON
  // to the same path gives 401, so the body is read before the token. An unknown path gives 404
  // only to a paired phone. An array is valid JSON but still refused, as the body must be an
  // object.
  const struct {
    std::string request;
    int status;
    Json body;
  } cases[] = {
      {httpRequest("GET", "/mp/notify"), 404, error("not found")},
      {httpRequest("PUT", "/mp/notify", "{}"), 404, error("not found")},
      {httpRequest("GET", "/mp/Hello"), 404, error("not found")},
      {httpRequest("POST", "/mp/hello", R"({"a":1})"), 401, error("not paired")},
      {httpRequest("POST", "/mp/hello", ""), 400, error("bad json")},
      {httpRequest("POST", "/mp/pair", "[1]"), 400, error("bad json")},
      {httpRequest("POST", "/mp/pair", "{\"code\":\"\xff\"}"), 400, error("bad json")},
      {httpRequest("POST", "/mp/pair", "{\"code\":"), 400, error("bad json")},
  };
  for (const auto& c : cases) {
    const RawReply reply = send(c.request);
    EXPECT_EQ(reply.status, c.status) << c.request;
    EXPECT_EQ(reply.json(), c.body) << c.request;
  }
}

TEST_F(PhoneLanTest, DeclaredLengthOverTheLimitIsRefusedBeforeTheBody) {
  // 4194305 is one byte more than 4 MiB. No body follows, so the reply can rest only on the
  // declared length.
  const RawReply reply = send(httpRequest("POST", "/mp/notify", "", {"Content-Length: 4194305"}, false));
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.json(), error("too big"));
}

TEST_F(PhoneLanTest, ChunkedBodyPastTheLimitIsRefused) {
  const RawReply reply = offThread([this] {
    RawSocket socket;
    if (!socket.connect("127.0.0.1", port)) return RawReply{};
    socket.sendAll(httpRequest("POST", "/mp/notify", "", {"Transfer-Encoding: chunked"}, false));
    // 5 chunks of 1 MiB: the fifth passes the limit. The server may close while we still send.
    std::thread writer([&socket] {
      // Chunk sizes are written in hex, so "100000" stands for 0x100000, or 1048576 bytes.
      const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
      for (int i = 0; i < 5; ++i)
        if (!socket.sendAll(chunk)) return;
    });
    // Reading goes on while the other thread writes, so the refusal is picked up even if it comes
    // before the last chunk.
    const std::string raw = socket.readUntilClosed(15000);
    writer.join();
    return test::parseReply(raw);
  });
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.json(), error("too big"));
}

TEST_F(PhoneLanTest, BodyOfExactlyTheLimitIsAccepted) {
  const std::string token = hub.pairDirectly().toStdString();
  std::string body = R"({"title":"big","pad":")";
  const std::string tail = "\"}";
  // The padding is whatever the opening and closing text leave over, which brings the body to
  // exactly 4194304 bytes.
  body += std::string(4194304 - body.size() - tail.size(), 'a') + tail;
  ASSERT_EQ(body.size(), 4194304u);
  EXPECT_EQ(post("/mp/notify", body, {"Authorization: Bearer " + token}).status, 200);

  // The same size sent in chunks.
  std::string chunked;
  // 4194304 / 1048576 gives four full chunks. The size lines and line breaks around them must not
  // count towards the limit, or this request would be refused.
  for (std::size_t at = 0; at < body.size(); at += 0x100000) {
    const std::string part = body.substr(at, 0x100000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", part.size());
    chunked += std::string(size) + "\r\n" + part + "\r\n";
  }
  // A chunk of size zero marks the end of the body.
  chunked += "0\r\n\r\n";
  const RawReply reply =
      send(httpRequest("POST", "/mp/notify", "", {"Authorization: Bearer " + token, "Transfer-Encoding: chunked"}, false) +
           chunked);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(hub.received.size(), 2u);
}

class PhoneLanIdleTest : public PhoneLanTest {
 protected:
  // 200 ms keeps the timeout tests short, where the base fixture allows 10 seconds.
  PhoneLanIdleTest() : PhoneLanTest(std::chrono::milliseconds(200)) {}
};

TEST_F(PhoneLanIdleTest, IdleConnectionsAreClosedWithoutAnswer) {
  const auto outcome = offThread([this] {
    std::vector<std::pair<bool, std::string>> out;
    // The first connection sends nothing at all. The second sends full headers and then 4 of the
    // 20 bytes it promised, so both waiting for a request and waiting for its body are covered.
    for (const std::string& start : {std::string(), httpRequest("POST", "/mp/notify", "{\"ti", {"Content-Length: 20"}, false)}) {
      RawSocket socket;
      socket.connect("127.0.0.1", port);
      socket.sendAll(start);
      bool closed = false;
      const std::string raw = socket.readUntilClosed(10000, &closed);
      out.emplace_back(closed, raw);
    }
    return out;
  });
  for (const auto& [closed, raw] : outcome) {
    EXPECT_TRUE(closed);
    // An empty text together with a close means that the receiver hung up without sending even an
    // error status.
    EXPECT_EQ(raw, "");
  }
}

// A request that trickles in, a byte within every idle span, still ends at its own deadline.
TEST_F(PhoneLanIdleTest, ATricklingRequestIsClosedAtItsDeadline) {
  const auto outcome = offThread([this] {
    RawSocket socket;
    socket.connect("127.0.0.1", port);
    socket.sendAll(httpRequest("POST", "/mp/notify", "", {"Content-Length: 100"}, false));
    bool closed = false;
    // Each round sends one byte and then waits up to 100 ms, half the idle span, so the idle limit
    // alone would not end it. At most 40 of the 100 promised bytes are sent, so the request cannot
    // complete either.
    for (int i = 0; i < 40 && !closed; ++i) {
      // The close may show up as a failed send or while reading, so both are checked.
      closed = !socket.sendAll("x");
      if (!closed) socket.readUntilClosed(100, &closed);
    }
    return closed;
  });
  EXPECT_TRUE(outcome) << "closed while still trickling";
}

TEST_F(PhoneLanTest, ConnectionsBeyondTheLimitWaitForAFreeOne) {
  std::vector<RawSocket> open(LanServer::kMaxConnections);
  for (std::size_t i = 0; i < open.size(); ++i) {
    // The integer division gives each host a full share before moving to the next, so the total
    // limit is reached without any host passing its own.
    ASSERT_TRUE(open[i].connect("127.0.0.1", port, sender(i / LanServer::kMaxPerAddress)));
    open[i].sendAll("GET /mp/hel");  // a request that never ends
  }
  RawSocket waiting;
  // Connecting works even with every place taken, and the host is a new one, so only the total
  // limit can hold it back.
  ASSERT_TRUE(waiting.connect("127.0.0.1", port, "127.0.2.1"));
  waiting.sendAll(httpRequest("GET", "/mp/hello"));
  const std::string early = offThread([&] { return waiting.readUntilClosed(300); });
  EXPECT_EQ(early, "");
  // Closing one held connection frees the place that the waiting request needs.
  open.front().close();
  const RawReply reply = test::parseReply(offThread([&] { return waiting.readUntilClosed(10000); }));
  EXPECT_EQ(reply.status, 200);
}

// One host opening far more connections than the slots, each sending a request that never
// ends: a phone elsewhere is still answered at once.
TEST_F(PhoneLanTest, OneHostCannotTakeEverySlot) {
  // All of these come from one host, and there are twice as many as there are places. Some may
  // fail to connect, which the test allows.
  std::vector<RawSocket> attack(2 * LanServer::kMaxConnections);
  for (auto& socket : attack) {
    if (socket.connect("127.0.0.1", port, "127.0.3.1")) socket.sendAll("GET /mp/hel");
  }
  RawSocket phone;
  ASSERT_TRUE(phone.connect("127.0.0.1", port, "127.0.3.2"));
  phone.sendAll(httpRequest("GET", "/mp/hello"));
  // The time is only printed; what the test demands is a reply within the 5 second read.
  const auto started = std::chrono::steady_clock::now();
  const RawReply reply = test::parseReply(offThread([&] { return phone.readUntilClosed(5000); }));
  EXPECT_EQ(reply.status, 200);
  std::cout << "a phone answered beside " << attack.size() << " held connections in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms\n";
}

TEST_F(PhoneLanTest, StartingWhileRunningDoesNothingAndBusyPortSaysSo) {
  QSignalSpy changed(&lan, &PhoneLan::changed);
  lan.start();
  EXPECT_EQ(changed.count(), 0);

  // This one asks for the port that the first receiver holds, so its start() must fail.
  PhoneLan second(hub, PhoneLanOptions{.tcpPort = port, .udpPort = 0});
  QSignalSpy secondChanged(&second, &PhoneLan::changed);
  second.start();
  EXPECT_FALSE(second.running());
  EXPECT_EQ(second.lanError(), QStringLiteral("Port %1 is busy or blocked (Address already in use).").arg(port));
  // A failed start also sends the signal, which lets listeners pick up the error text.
  EXPECT_EQ(secondChanged.count(), 1);

  lan.stop();
  EXPECT_EQ(changed.count(), 1);
  // The same object can be started again once the port is free, and success clears the earlier
  // error.
  second.start();
  EXPECT_TRUE(second.running());
  EXPECT_FALSE(second.lanError());
}

// Stopping while requests wait for the UI thread and while others are still being
// read: every connection closes, no reply is written late, nothing leaks.
TEST_F(PhoneLanTest, StopWithRequestsInFlight) {
  const QString token = hub.pairDirectly();
  const std::string request =
      httpRequest("POST", "/mp/notify", R"({"title":"t"})", {"Authorization: Bearer " + token.toStdString()});
  // The stopping point is round % 21, so it runs from 0, which stops without waiting, to 20, which
  // waits for every client to be held. The wait ends after 2 seconds at the latest and its result
  // is dropped, as any point will do.
  for (int round = 0; round < 100; ++round) {
    if (!lan.running()) lan.start();
    ASSERT_TRUE(lan.running());
    // The port is read again each round, since a restart on port 0 may get a different one.
    const std::uint16_t now = lan.boundTcpPort();
    hub.hold();
    std::vector<std::future<RawReply>> clients;
    // From a few hosts, so that all of them get a place at once.
    for (std::size_t i = 0; i < 20; ++i)
      clients.push_back(std::async(std::launch::async, [now, request, i] {
        return exchange(now, request, "127.0.0.1", 15000, sender(i % 3));
      }));
    // Stop at a different point each round: some requests held by the hub, some not yet there.
    (void)QTest::qWaitFor([&] { return hub.waiting >= round % 21; }, 2000);
    // Stopping comes before release(), so the held requests finish only when the receiver is
    // already down. Handling events then runs whatever they had queued for this thread.
    lan.stop();
    hub.release();
    QCoreApplication::processEvents();
    for (auto& client : clients) {
      const RawReply reply = client.get();
      // A client sees either a complete 200 or no reply, which counts as status 0; an error status
      // would mean that stopping leaked into an answer.
      EXPECT_TRUE(reply.status == 0 || reply.status == 200) << reply.status;
    }
  }
  // Nothing may still be held by the hub after the last round.
  EXPECT_EQ(hub.waiting, 0);
}

}  // namespace
}  // namespace mp
