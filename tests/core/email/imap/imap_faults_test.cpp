// The IMAP client against a scripted TLS peer: stalls, drops and refusals.
#include "core/email/email_service.h"
#include "core/email/imap/imap_client.h"
#include "core/email/imap/imap_error.h"

#include "support/email_fixture.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/scripted_imap_server.h"
#include "support/task_probe.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <future>
#include <iostream>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::await;
using mp::test::ScriptedImapServer;
using Answer = ScriptedImapServer::Answer;

namespace {

const ScriptedImapServer::Handler kStandard = [](const QByteArray& tag, const QByteArray& command) {
  return ScriptedImapServer::standard(tag, command);
};

// What a session that goes as far as `steps` ends with: "ok", or the failure's text and kind.
struct Outcome {
  std::string text;
  bool network = false;
};

// Each step includes those before it: 1 connects, 2 logs in, 3 selects the inbox, 4 fetches; the
// logout follows in every case that has not failed. Options and password are taken by value
// because the coroutine can outlive the caller's temporaries while it is suspended. Only ImapError
// becomes an Outcome; other exceptions go on to whoever awaits the task.
QCoro::Task<Outcome> session(ImapClient::Options options, int port, int steps, QString password = "pw") {
  ImapClient client(std::move(options));
  try {
    co_await client.connectTls("127.0.0.1", port);
    if (steps > 1) co_await client.login("user", password);
    if (steps > 2) co_await client.selectInbox();
    if (steps > 3) co_await client.fetch("1:3", "(UID FLAGS ENVELOPE BODY.PEEK[])", false);
    co_await client.logout();
  } catch (const ImapError& e) {
    co_return Outcome{e.what(), e.network()};
  }
  co_return Outcome{"ok"};
}

class ImapFaultsTest : public test::EmailFixture {
 protected:
  // The scripted server's certificate comes from the test authority, so a client must be given
  // that authority for the handshake to succeed.
  ImapClient::Options trusting(qsizetype cap = ImapParser::kDefaultCap) const {
    return {.authorities = test::LoopbackHttpServer::testCa(), .cap = cap};
  }
  // Runs the session until it ends, advancing virtual time by `stall` once the server has a client.
  Outcome run(ScriptedImapServer& server, int steps, Duration stall = Duration(0), ImapClient::Options options = {},
              QString password = "pw") {
    // Options without authorities are rebuilt and keep only their cap. A test that sets another
    // field, such as replyCap, must start from trusting() or its value is lost here.
    if (options.authorities.isEmpty()) options = trusting(options.cap);
    // The probe starts the session without blocking, which leaves this function free to move the
    // virtual clock while the client waits.
    test::TaskProbe<Outcome> probe(session(options, server.port(), steps, password));
    if (stall.count() > 0) {
      // These waits run in real time, because the sockets do, while the client's timeouts follow
      // the virtual clock. Advancing before the handshake could expire a different timeout from
      // the one under test.
      EXPECT_TRUE(QTest::qWaitFor([&] { return server.handshakes() > 0 || probe.done(); }, 10000));
      // Let the first exchanges reach the point where the client waits.
      (void)QTest::qWaitFor([&] { return probe.done(); }, 300);
      ft.advance(stall);
    }
    EXPECT_TRUE(probe.wait());
    // If the session ended with something other than an ImapError, its text becomes the outcome,
    // so the comparison in the test fails with a readable message.
    return probe.value().value_or(Outcome{probe.error().value_or("no outcome")});
  }
};

TEST_F(ImapFaultsTest, AStalledGreetingTimesOut) {
  // The empty greeting lets the TLS handshake finish but sends nothing after it, so the client is
  // left waiting for the first line.
  ScriptedImapServer server("", kStandard);
  const Outcome outcome = run(server, 1, seconds(20));
  EXPECT_EQ(outcome.text, "The mail server timed out before its greeting.");
  EXPECT_TRUE(outcome.network);
}

TEST_F(ImapFaultsTest, AStalledCommandTimesOut) {
  ScriptedImapServer server(ScriptedImapServer::kGreeting, [](const QByteArray& tag, const QByteArray& command) {
    if (command.startsWith("SELECT")) return Answer{};  // never answers
    return ScriptedImapServer::standard(tag, command);
  });
  const Outcome outcome = run(server, 3, seconds(40));
  EXPECT_EQ(outcome.text, "The mail server timed out waiting for an answer.");
  // Joins the two halves: the client's own words and flag must be ones the service turns into the
  // sentence for an unreachable server.
  EXPECT_EQ(EmailService::_friendlyText(QString::fromStdString(outcome.text), outcome.network),
            "Could not reach the mail server. Check the server name and your connection.");
}

TEST_F(ImapFaultsTest, ADropInsideALiteral) {
  ScriptedImapServer server(ScriptedImapServer::kGreeting, [](const QByteArray& tag, const QByteArray& command) {
    // The literal announces 100 bytes, 9 arrive, and the server then closes. The client must
    // report the closed connection rather than return the part as a message.
    if (command.startsWith("FETCH")) return Answer{"* 1 FETCH (UID 5 BODY[] {100}\r\nonly part", true};
    return ScriptedImapServer::standard(tag, command);
  });
  const Outcome outcome = run(server, 4);
  EXPECT_EQ(outcome.text, "The mail server closed the connection.");
  EXPECT_TRUE(outcome.network);
}

TEST_F(ImapFaultsTest, AnOversizedLiteralFailsBeforeItArrives) {
  ScriptedImapServer server(ScriptedImapServer::kGreeting, [](const QByteArray& tag, const QByteArray& command) {
    // Only the announcement of 60,000,000 bytes is sent and the connection stays open. The error
    // can therefore come from the announced size alone, before memory is filled.
    if (command.startsWith("FETCH")) return Answer{"* 1 FETCH (UID 5 BODY[] {60000000}\r\n"};
    return ScriptedImapServer::standard(tag, command);
  });
  const Outcome outcome = run(server, 4);
  EXPECT_EQ(outcome.text, "The mail server sent a message that is too large.");
}

TEST_F(ImapFaultsTest, LoginQuotesOrSendsLiterals) {
  ScriptedImapServer server(ScriptedImapServer::kGreeting, kStandard);
  // Within a quoted string the quote and the backslash each get a backslash in front.
  EXPECT_EQ(run(server, 2, Duration(0), {}, "qu\"o\\te").text, "ok");
  EXPECT_TRUE(server.received().contains("a1 LOGIN \"user\" \"qu\\\"o\\\\te\"\r\n"));
  // A line break cannot stand in a quoted string, so the password goes as a literal. Its length is
  // 6: two letters, CR, LF and two letters. The LOGOUT checked right behind it shows that the
  // command ended at the proper place.
  EXPECT_EQ(run(server, 2, Duration(0), {}, "ab\r\ncd").text, "ok");
  EXPECT_TRUE(server.received().contains("a1 LOGIN \"user\" {6}\r\nab\r\ncd\r\na2 LOGOUT\r\n"));
  // The length counts bytes, not characters: this single letter is two bytes in UTF-8.
  EXPECT_EQ(run(server, 2, Duration(0), {}, QString::fromUtf8("é")).text, "ok");
  EXPECT_TRUE(server.received().contains("a1 LOGIN \"user\" {2}\r\n\xc3\xa9\r\n"));

  // A refused literal ends the command; its text never holds the password.
  ScriptedImapServer refusing(ScriptedImapServer::kGreeting, [](const QByteArray& tag, const QByteArray& command) {
    if (command.startsWith("LOGIN")) return Answer{tag + " NO [AUTHENTICATIONFAILED] no\r\n"};
    return ScriptedImapServer::standard(tag, command);
  });
  // The line break in the password makes the client use a literal here too.
  const Outcome refused = run(refusing, 2, Duration(0), {}, "secret\r\nx");
  EXPECT_EQ(refused.text, "LOGIN failed: [AUTHENTICATIONFAILED] no");
}

TEST_F(ImapFaultsTest, OneCommandsRepliesAreCapped) {
  // Each line is 1007 bytes, so 2000 of them come to 2,014,000, nearly twice the replyCap of
  // 1,048,576 set below. No single line is large; only their sum goes over.
  const QByteArray junk = "* OK " + QByteArray(1000, 'x') + "\r\n";
  ScriptedImapServer server(ScriptedImapServer::kGreeting, [&](const QByteArray& tag, const QByteArray& command) {
    if (command.startsWith("FETCH")) return Answer{junk.repeated(2000) + tag + " OK done\r\n"};
    return ScriptedImapServer::standard(tag, command);
  });
  ImapClient::Options options = trusting();
  options.replyCap = 1024 * 1024;
  EXPECT_EQ(run(server, 4, Duration(0), options).text, "The mail server sent far more than was asked for.");
  EXPECT_EQ(run(server, 3, Duration(0), options).text, "ok") << "the cap is per command";
}

// Unlike session(), this lets errors through to the test. The final true makes it a UID FETCH, so
// the number names a message by its UID and not by its place in the inbox.
QCoro::Task<std::vector<ImapMessage>> fetchUid(ImapClient::Options options, int port, QByteArray uid) {
  ImapClient client(std::move(options));
  co_await client.connectTls("127.0.0.1", port);
  co_await client.login("user", "pw");
  co_await client.selectInbox();
  auto out = co_await client.fetch(uid, "(BODY.PEEK[])", true);
  co_await client.logout();
  co_return out;
}

TEST_F(ImapFaultsTest, AUidFetchTakesOnlyTheMessageAskedFor) {
  ScriptedImapServer server(ScriptedImapServer::kGreeting, [](const QByteArray& tag, const QByteArray& command) {
    // Of the four replies, the first has another UID and the second has none, so both are left
    // out. The last two are for UID 7 and become one message, in which the later body replaces the
    // earlier one.
    if (command.startsWith("UID FETCH"))
      return Answer{"* 1 FETCH (UID 3 BODY[] {5}\r\nwrong)\r\n* 2 FETCH (FLAGS (\\Seen))\r\n"
                    "* 2 FETCH (UID 7 BODY[] {5}\r\nright)\r\n* 2 FETCH (UID 7 BODY[] {5}\r\nagain)\r\n" +
                    tag + " OK done\r\n"};
    return ScriptedImapServer::standard(tag, command);
  });
  const auto fetched = await(fetchUid(trusting(), server.port(), "7"));
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].uid, 7u);
  EXPECT_EQ(fetched[0].body, QByteArray("again")) << "a later reply for the same message adds to it";
}

class ScriptedServiceTest : public ImapFaultsTest {
 protected:
  // The account goes into the service that is open at the time, so the tests first reopen it with
  // options that trust the server.
  EmailAccount at(const ScriptedImapServer& server) {
    EmailAccount a = account("s", "127.0.0.1");
    a.port = server.port();
    await(service->upsert(a, QStringLiteral("pw")));
    return a;
  }
};

TEST_F(ScriptedServiceTest, BadOnFetchAndAFailingLogout) {
  // The handler holds this by reference, so changing it between the two checks changes the answer
  // of the same running server.
  bool badFetch = true;
  ScriptedImapServer server(ScriptedImapServer::kGreeting, [&](const QByteArray& tag, const QByteArray& command) {
    if (command.startsWith("FETCH") && badFetch) return Answer{tag + " BAD Error in IMAP command FETCH: Invalid messageset\r\n"};
    if (command.startsWith("FETCH"))
      return Answer{"* 3 FETCH (UID 9 FLAGS () ENVELOPE (NIL \"Hi\" NIL NIL NIL NIL NIL NIL NIL NIL))\r\n" + tag + " OK done\r\n"};
    if (command == "LOGOUT") return Answer{tag + " NO not today\r\n", true};
    return ScriptedImapServer::standard(tag, command);
  });
  reopen(trusting());
  at(server);
  await(service->checkAll());
  // The service keeps the server's explanation without the tag and the word BAD, and puts the name
  // of the failed command in front.
  EXPECT_EQ(service->account("s")->lastError, "FETCH failed: Error in IMAP command FETCH: Invalid messageset");
  EXPECT_TRUE(service->messages().isEmpty());

  badFetch = false;
  const auto found = await(service->checkAll());
  EXPECT_EQ(service->account("s")->lastError, std::nullopt);  // the failed LOGOUT changes nothing
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0]->key(), "s:9");
  // The envelope has NIL for the sender, which is listed as "Unknown" instead of being left blank.
  EXPECT_EQ(found[0]->from, "Unknown");
}

TEST_F(ScriptedServiceTest, AnEmptyInboxIsNotFetched) {
  ScriptedImapServer server(ScriptedImapServer::kGreeting, [](const QByteArray& tag, const QByteArray& command) {
    return ScriptedImapServer::standard(tag, command, 0);
  });
  reopen(trusting());
  at(server);
  EXPECT_TRUE(await(service->checkAll()).isEmpty());
  EXPECT_EQ(service->account("s")->lastError, std::nullopt);
  // An empty inbox is a successful check, so its time is recorded although no message was fetched.
  EXPECT_EQ(service->account("s")->lastCheck, ft.now());
  EXPECT_FALSE(server.received().contains("FETCH"));
}

// A server that answers the check with 200,000 replies (7 MB), nearly all for messages never
// asked for: the interface keeps turning and only the newest 41 are listed.
TEST_F(ScriptedServiceTest, AFloodOfFetchRepliesListsOnlyWhatWasAskedFor) {
  QByteArray flood;
  for (int n = 1; n <= 200000; ++n)
    flood += "* " + QByteArray::number(n) + " FETCH (UID " + QByteArray::number(n) + " FLAGS ())\r\n";
  // The server runs on a thread of its own, so its work of encrypting the flood is not counted.
  std::promise<int> port;
  QThread serverThread;
  // The server must be created and destroyed on the thread that runs it, so the started handler
  // makes it and the finished handler resets it.
  std::unique_ptr<ScriptedImapServer> server;
  // Direct: the server is made on its own thread, where `started` is sent.
  QObject::connect(&serverThread, &QThread::started, &serverThread, [&] {
    server = std::make_unique<ScriptedImapServer>(ScriptedImapServer::kGreeting, [&](const QByteArray& tag, const QByteArray& command) {
      if (command.startsWith("FETCH")) return Answer{flood + tag + " OK done\r\n"};
      return ScriptedImapServer::standard(tag, command, 100);
    });
    // Handing the port over through the promise makes the test wait until the server exists before
    // it sets up the account.
    port.set_value(server->port());
  }, Qt::DirectConnection);
  QObject::connect(&serverThread, &QThread::finished, &serverThread, [&] { server.reset(); }, Qt::DirectConnection);
  serverThread.start();
  reopen(trusting());
  EmailAccount a = account("s", "127.0.0.1");
  a.port = port.get_future().get();
  await(service->upsert(a, QStringLiteral("pw")));
  // The timer ticks every 5 ms on the test's own event loop, so a long gap between two ticks means
  // the check held up the loop for that time. The longest gap is printed and not asserted.
  QElapsedTimer sinceTick;
  qint64 longestPause = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
    longestPause = std::max(longestPause, sinceTick.restart());
  });
  tick.start(5);
  sinceTick.start();
  await(service->checkAll());
  tick.stop();
  EXPECT_EQ(service->account("s")->lastError, std::nullopt);
  ASSERT_EQ(service->messages().size(), 41);
  std::vector<std::int64_t> uids;
  for (const auto& m : service->messages()) uids.push_back(m->uid);
  std::sort(uids.begin(), uids.end());
  // The inbox is said to hold 100 messages, so the newest 41 are 60 to 100. The replies for 1 to
  // 59 and for 101 to 200,000 must leave no trace in the list.
  EXPECT_EQ(uids.front(), 60);
  EXPECT_EQ(uids.back(), 100);
  std::cout << "longest pause of the event loop during the check: " << longestPause << " ms\n";
  serverThread.quit();
  // The handlers use the flood, the promise and the server by reference, so the thread must have
  // ended before these locals go out of scope.
  serverThread.wait();
}

}  // namespace
