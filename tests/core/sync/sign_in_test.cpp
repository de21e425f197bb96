// Sign-in, sign-out, deletion and the device list against a scripted account
// server on loopback, under virtual time.
#include "core/sync/sync_service.h"

#include "core/json/json.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/loopback_http_server.h"
#include "support/state_items.h"
#include "support/sync_device.h"
#include "support/task_probe.h"

#include <QDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <deque>

using namespace mp;
using namespace mp::test;
using Response = LoopbackHttpServer::Response;

namespace {

// Building the QByteArray from pointer and length copies the text, so the response does not depend
// on the local string once this returns.
Response json(int status, const Json& body) {
  const std::string text = dumpCompact(body);
  return {.status = status, .body = QByteArray(text.data(), qsizetype(text.size()))};
}

// The JSON library turns a braced list into an object when every entry is a pair that starts with
// a string. This is therefore an object with a token text and a nested user object, which is what
// a finished poll answers.
const Json kWelcome = {{"token", "tok-1"}, {"user", {{"email", "ann@example.org"}, {"name", "Ann"}}}};

// Each poll takes the next answer from `polls`, and once that is empty the sign-in stays pending.
// Other paths are answered from `routes`, or with 404 when nothing is scripted. The device is
// built on first use, so a test can choose its token before anything else touches it.
class SignInTest : public ::testing::Test {
 protected:
  SignInTest() {
    // The handler looks at `polls` and `routes` when a request comes in, so a test may still add
    // answers while a sign-in is running.
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      if (request.path() == u"/auth/poll") {
        // With nothing left in the script a sign-in neither succeeds nor fails by itself. The
        // cancel test relies on this to stay in the waiting state.
        if (polls.empty()) return json(202, {{"status", "pending"}});
        Response next = polls.front();
        polls.pop_front();
        return next;
      }
      const auto found = routes.find(request.path());
      return found == routes.end() ? json(404, {{"error", "Not found."}}) : found->second;
    });
  }

  // Only the first call uses `token`; later calls return the device that already exists. A test
  // that starts signed in must therefore call this with its token before it calls service(), which
  // would otherwise create a device without one.
  SyncDevice& device(std::optional<QString> token = std::nullopt) {
    if (!_device) _device = std::make_unique<SyncDevice>(SyncDevice::Options{.syncServer = base(), .token = token});
    return *_device;
  }
  QString base() const { return server.url(QString()).toString(); }
  SyncService& service() { return *device().service; }
  qsizetype pollCount() const { return server.requestsFor(QStringLiteral("/auth/poll")).size(); }

  // Signs in with the scripted answers and returns when the sign-in ended.
  void signInAndWait(Duration limit = seconds(700), Duration step = seconds(1)) {
    // The default limit of 700 s lies beyond the ten minutes after which a sign-in gives up, so a
    // sign-in that times out also ends within it. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    TaskProbe<void> signing(service().signIn());
    ASSERT_TRUE(driveUntil([&] { return signing.done(); }, limit, step));
  }

  // Members are destroyed in reverse order, so the device goes first, while the server it talks to
  // and the clock it waits on still exist. Keep `_device` below them.
  FakeTime ft;
  LoopbackHttpServer server;
  std::deque<Response> polls;
  std::map<QString, Response> routes;

 private:
  std::unique_ptr<SyncDevice> _device;
};

TEST_F(SignInTest, FivePendingAnswersThenATokenSignInAfterAboutTwelveSeconds) {
  for (int i = 0; i < 5; ++i) polls.push_back(json(202, {{"status", "pending"}}));
  polls.push_back(json(200, kWelcome));
  // The round that follows a sign-in asks this path. Without the route it would get the 404 answer
  // and would not end idle, as the last wait of this test expects.
  routes["/sync"] = json(200, {{"changes", Json::array()}, {"seq", 0}});
  const Time start = now();
  QList<SyncStatus> seen;
  QObject::connect(&service(), &SyncService::changed, &service(), [&] { seen.append(service().status()); });

  device().flush();  // no save of the settings is pending
  TaskProbe<void> signing(service().signIn());
  // Time moves only while the service waits between polls.
  for (int poll = 1; poll <= 6; ++poll) {
    // The next timer being due exactly one poll interval from now shows that the service has
    // reached its wait. Advancing earlier would move the clock before that timer was set, and the
    // total would no longer be exact.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      Time due;
      return ft.nextDue(&due) && due == now() + SyncService::kPollEvery;
    })) << poll;
    ft.advance(SyncService::kPollEvery);
    // The request travels over a real socket, so this waits in real time while the virtual clock
    // stands still. One advance thus gives exactly one poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pollCount() == poll; })) << poll;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return signing.done(); }));
  EXPECT_FALSE(signing.error());

  // Six waits of two seconds each: five end in a pending answer and the sixth brings the token.
  // Network time adds nothing, because the virtual clock moves only in the loop above.
  EXPECT_EQ(now() - start, seconds(12));
  EXPECT_EQ(pollCount(), 6);
  EXPECT_EQ(seen.first(), SyncStatus::signingIn);
  EXPECT_EQ(service().status(), SyncStatus::idle);
  EXPECT_EQ(service().token(), QStringLiteral("tok-1"));
  EXPECT_EQ(service().email(), QStringLiteral("ann@example.org"));
  EXPECT_EQ(service().name(), QStringLiteral("Ann"));
  EXPECT_FALSE(service().lastError());
  const auto entries = entriesOf(*device().state, QStringLiteral("sync"));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0]->title, QStringLiteral("Signed in as ann@example.org"));
  EXPECT_EQ(entries[0]->detail, SyncService::device());

  // The poll carries the state value and only the content type.
  const auto poll = server.requestsFor(QStringLiteral("/auth/poll")).first();
  EXPECT_EQ(poll.header("content-type"), QByteArray("application/json"));
  EXPECT_FALSE(poll.header("authorization"));
  // The same value goes to the page in the browser and into each poll, which is how the server can
  // match the two. It is read back from the opened address because it differs for each sign-in.
  const QString state = QUrlQuery(device().browser.opened.first()).queryItemValue(QStringLiteral("state"));
  EXPECT_EQ(parseJson(poll.body), (Json{{"state", toUtf8(state)}}));

  // The sync state was reset and saved; the first round follows 3 s later.
  device().flush();
  EXPECT_EQ(device().storedSyncState()["first"], true);
  EXPECT_EQ(device().storedSyncState()["email"], "ann@example.org");
  ft.advance(seconds(3));
  // The status is already idle after the sign-in, so idle alone would be met before the round
  // began. The recorded request shows that the round really took place.
  ASSERT_TRUE(driveUntil([&] { return service().status() == SyncStatus::idle && !server.requestsFor("/sync").isEmpty(); },
                         seconds(5)));
}

TEST_F(SignInTest, TheStartPageCarriesAFreshStateValueAndThisComputersLabel) {
  // A 410 ends a sign-in at its first poll. Two short sign-ins on the same device thus leave two
  // opened pages to compare.
  polls.push_back(json(410, {{"error", "gone"}}));
  signInAndWait();
  polls.push_back(json(410, {{"error", "gone"}}));
  signInAndWait();

  ASSERT_EQ(device().browser.opened.size(), 2);
  QSet<QString> states;
  for (const QUrl& url : device().browser.opened) {
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), base() + QStringLiteral("/auth/google/start"));
    const QUrlQuery query(url);
    const QString state = query.queryItemValue(QStringLiteral("state"));
    EXPECT_EQ(state.size(), 22);
    // The pattern is the URL-safe base64 alphabet, whose characters need no escaping in a query.
    // Sixteen bytes without padding take 22 characters: 128 bits at 6 bits each, rounded up.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{22}$")).match(state).hasMatch()) << state.toStdString();
    // The label may hold characters that are percent-encoded in an address, such as spaces, so it
    // is compared only after full decoding.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("device"), QUrl::FullyDecoded), SyncService::device());
    states.insert(state);
  }
  EXPECT_EQ(states.size(), 2);
}

// One answer that ends a sign-in, with the exact text expected in lastError(). `name` becomes part
// of the test's name, where the test library accepts only letters, digits and underscores.
struct Refusal {
  const char* name;
  int status;
  QByteArray body;
  const char* sentence;
};

class SignInRefusalTest : public SignInTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SignInRefusalTest, EndsSignedOutWithTheSentence) {
  const Refusal& refusal = GetParam();
  // The pending answer comes first so that the refusal meets a sign-in that is already polling.
  // The count of two at the end then shows that nothing is asked after the refusal.
  polls.push_back(json(202, {{"status", "pending"}}));
  polls.push_back({.status = refusal.status, .body = refusal.body});
  signInAndWait();
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_EQ(service().lastError(), QString::fromUtf8(refusal.sentence));
  EXPECT_FALSE(service().token());
  EXPECT_EQ(pollCount(), 2);
}

// A 200 signs in only with an object that holds a non-empty text token. Otherwise the server's
// "error" is shown if there is one, even as a number: {"error":7} gives "7". Without a readable
// error the general sentence is used. A 410 has a fixed sentence, whatever the server writes.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignInRefusalTest,
    ::testing::Values(
        Refusal{"EmptyToken", 200, R"({"token":""})", "Sign-in failed. Try again."},
        Refusal{"TokenNotText", 200, R"({"token":42,"error":"Odd token."})", "Odd token."},
        Refusal{"NotAnObject", 200, R"(["tok"])", "Sign-in failed. Try again."},
        Refusal{"ForbiddenWithError", 403, R"({"error":"This account is locked."})", "This account is locked."},
        Refusal{"ForbiddenNotJson", 403, "<html>no</html>", "Sign-in failed. Try again."},
        Refusal{"ErrorAsNumber", 400, R"({"error":7})", "7"},
        Refusal{"Gone", 410, R"({"error":"whatever the server says"})", "The sign-in timed out. Try again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, BusyServerErrorsAndARefusedConnectionKeepPolling) {
  polls.push_back(json(429, {{"error", "Too many requests."}}));
  polls.push_back(json(503, {{"error", "Down."}}));
  polls.push_back(json(500, Json::object()));
  SyncDevice& d = device();
  // The first polls find no server at all.
  quint16 closedPort;
  {
    LoopbackHttpServer gone;
    // The server stops listening at the end of this block, so a connection to its former port is
    // refused. That stands in for a server that is down.
    closedPort = gone.port();
  }
  d.state->updateSettings([&](Settings& s) { s.syncServer = QStringLiteral("http://127.0.0.1:%1").arg(closedPort); });
  d.browser.opens = true;
  TaskProbe<void> signing(service().signIn());
  // Seven seconds leave room for about three polls two seconds apart, all of them refused. The
  // sign-in has to outlast them.
  driveFor(seconds(7));
  ASSERT_FALSE(signing.done());
  EXPECT_EQ(service().status(), SyncStatus::signingIn);
  // The address is read again for every poll.
  d.state->updateSettings([&](Settings& s) { s.syncServer = base(); });
  polls.push_back(json(200, kWelcome));
  ASSERT_TRUE(driveUntil([&] { return signing.done(); }, seconds(60)));
  EXPECT_EQ(service().status(), SyncStatus::idle);
  // Three error answers and the token make four. The polls to the closed port never reached this
  // server and are not counted.
  EXPECT_EQ(pollCount(), 4);
}

TEST_F(SignInTest, NoAnswerForTenMinutesTimesOut) {
  // A held response leaves the request open without an answer. The limit must therefore also end a
  // sign-in that is stuck inside a poll, not just one that is waiting for the next.
  server.setHandler([](const LoopbackHttpServer::Request&) { return Response{.hold = true}; });
  const Time start = now();
  signInAndWait(seconds(700), seconds(5));
  EXPECT_GE(now() - start, seconds(600));
  // The clock moves in steps of 5 s, so the end is noticed only on a step. The margin of 20 s
  // covers that and the time the polls themselves take.
  EXPECT_LT(now() - start, seconds(620));
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_EQ(service().lastError(), QStringLiteral("The sign-in timed out. Try again."));
  server.release();
}

TEST_F(SignInTest, CancellingEndsSignedOutWithoutASentenceAndStopsPolling) {
  TaskProbe<void> signing(service().signIn());
  driveFor(seconds(5));
  ASSERT_FALSE(signing.done());
  service().cancelSignIn();
  // The status changes within the call, while the task itself may end only later. The interface
  // need not wait for a poll that is still under way.
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  ASSERT_TRUE(driveUntil([&] { return signing.done(); }, seconds(5)));
  // A poll that was already sent may still be arriving. This short real wait lets it be counted
  // before the number is noted, so that it is not taken for a new one below.
  QTest::qWait(50);
  const qsizetype asked = pollCount();
  EXPECT_GE(asked, 1);
  // Thirty seconds would hold about fifteen more polls if the cancel had not stopped them.
  driveFor(seconds(30), seconds(2));
  EXPECT_EQ(pollCount(), asked);
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_FALSE(service().lastError());
  // A second sign-in may start at once.
  polls.push_back(json(200, kWelcome));
  signInAndWait();
  EXPECT_EQ(service().status(), SyncStatus::idle);
}

TEST_F(SignInTest, ATokenThatArrivesAfterACancelStillSignsIn) {
  server.setHandler([](const LoopbackHttpServer::Request&) {
    Response held = json(200, kWelcome);
    held.hold = true;
    return held;
  });
  TaskProbe<void> signing(service().signIn());
  // One held request means that the poll is in flight when the cancel comes. Cancelling before
  // that would test only the wait between polls.
  ASSERT_TRUE(driveUntil([&] { return server.heldCount() == 1; }, seconds(5)));
  service().cancelSignIn();
  server.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return signing.done(); }, 10000));
  // Cancelling stops further polls but does not discard an answer that is already on its way. The
  // token is kept and the status goes from signed out back to idle.
  EXPECT_EQ(service().status(), SyncStatus::idle);
  EXPECT_EQ(service().token(), QStringLiteral("tok-1"));
}

TEST_F(SignInTest, ABrowserThatDoesNotOpenEndsTheSignIn) {
  device().browser.opens = false;
  signInAndWait();
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_EQ(service().lastError(), QStringLiteral("Exception: Couldn't open the browser"));
  // The browser is opened before the first poll, so a failure there ends the sign-in without
  // asking the server anything.
  EXPECT_EQ(pollCount(), 0);

  device().browser.failure = QStringLiteral("No browser is set up.");
  signInAndWait();
  EXPECT_EQ(service().lastError(), QStringLiteral("Exception: No browser is set up."));
}

TEST_F(SignInTest, AServerInPlainTextElsewhereIsRefusedAtOnce) {
  device().state->updateSettings([](Settings& s) { s.syncServer = QStringLiteral("http://sync.example.org"); });
  // One second is less than the wait before the first poll, so the refusal has to come from
  // checking the address and not from an answer. Plain http is accepted for the loopback server of
  // the other tests.
  signInAndWait(seconds(1));
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_EQ(service().lastError(),
            QStringLiteral("Exception: A password or key is never sent over an unencrypted connection."));
  EXPECT_TRUE(device().browser.opened.isEmpty());
  EXPECT_EQ(pollCount(), 0);

  // Anything but a web address is not opened either.
  device().state->updateSettings([](Settings& s) { s.syncServer = QStringLiteral("file:///etc"); });
  signInAndWait(seconds(1));
  EXPECT_EQ(service().lastError(), QStringLiteral("Exception: Couldn't open the browser"));
  EXPECT_TRUE(device().browser.opened.isEmpty());
}

TEST_F(SignInTest, ATokenThatCannotBeWrittenEndsTheSignInWithThatFailure) {
  SyncDevice& d = device();
  // A folder with the temporary file's name makes writing the secrets fail, although the server's
  // answer was good.
  QDir().mkpath(d.folder() + QStringLiteral("/secrets.bin.tmp"));  // where the new file must go
  polls.push_back(json(200, kWelcome));
  TaskProbe<void> signing(service().signIn());
  ASSERT_TRUE(driveUntil([&] { return signing.done(); }, seconds(10)));
  // The failure reaches the caller of signIn() as well as lastError(), which holds the same text
  // behind its prefix. No token and no history entry may remain, or the device would look signed
  // in.
  ASSERT_TRUE(signing.error());
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_EQ(service().lastError(), QStringLiteral("Exception: ") + QString::fromStdString(*signing.error()));
  EXPECT_FALSE(service().signedIn());
  EXPECT_TRUE(entriesOf(*d.state, QStringLiteral("sync")).isEmpty());
}

TEST_F(SignInTest, SigningOutOfflineStillForgetsTheAccount) {
  SyncDevice& d = device(QStringLiteral("tok-1"));
  EXPECT_EQ(service().status(), SyncStatus::idle);
  quint16 closedPort;
  {
    LoopbackHttpServer gone;
    closedPort = gone.port();
  }
  d.state->updateSettings([&](Settings& s) { s.syncServer = QStringLiteral("http://127.0.0.1:%1").arg(closedPort); });
  // The server is told as a courtesy only: an unreachable one neither stops nor fails the
  // sign-out, and await() returns normally.
  await(service().signOut());
  EXPECT_FALSE(service().token());
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  const auto entries = entriesOf(*d.state, QStringLiteral("sync"));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0]->title, QStringLiteral("Signed out"));
  EXPECT_EQ(entries[0]->detail, SyncService::device());
  d.flush();
  // With `since` at 0 and `first` set, the next account starts with a complete pull and does not
  // continue from the old account's position.
  EXPECT_EQ(d.storedSyncState()["since"], 0);
  EXPECT_EQ(d.storedSyncState()["first"], true);
}

TEST_F(SignInTest, SignOutTellsTheServerOnlyWhileATokenIsStored) {
  // The 500 shows that the server's answer does not matter here: the token is forgotten all the
  // same.
  routes["/auth/signout"] = json(500, Json::object());
  device(QStringLiteral("tok-1"));
  await(service().signOut());
  const auto told = server.requestsFor(QStringLiteral("/auth/signout"));
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0].method, QByteArray("POST"));
  EXPECT_EQ(told[0].header("authorization"), QByteArray("Bearer tok-1"));
  EXPECT_EQ(told[0].header("user-agent"), QByteArray("MirelPindle/0.9.4"));
  EXPECT_FALSE(service().token());

  // There is no token left to send, so the second call makes no request and the count stays at
  // one.
  await(service().signOut());
  EXPECT_EQ(server.requestsFor(QStringLiteral("/auth/signout")).size(), 1);
}

// One outcome of deleting the account. An empty `sentence` means that the account counts as
// deleted and this device forgets it; a set one is the text returned to the caller.
struct Deletion {
  const char* name;
  std::optional<int> status;  // none: no server
  std::optional<const char*> sentence;
};

class DeletionTest : public SignInTest, public ::testing::WithParamInterface<Deletion> {};

TEST_P(DeletionTest, ForgetsOnlyWhatTheServerDeleted) {
  const Deletion& deletion = GetParam();
  if (deletion.status) routes["/account"] = json(*deletion.status, {{"error", "no"}});
  SyncDevice& d = device(QStringLiteral("tok-1"));
  if (!deletion.status) {
    quint16 closedPort;
    {
      LoopbackHttpServer gone;
      closedPort = gone.port();
    }
    d.state->updateSettings([&](Settings& s) { s.syncServer = QStringLiteral("http://127.0.0.1:%1").arg(closedPort); });
  }
  const std::optional<QString> said = await(service().deleteAccount());
  if (deletion.sentence) {
    // After a failed deletion nothing may have changed on this device, so that the user still has
    // the token and can try again.
    EXPECT_EQ(said, QString::fromUtf8(*deletion.sentence));
    EXPECT_EQ(service().token(), QStringLiteral("tok-1"));
    EXPECT_EQ(service().status(), SyncStatus::idle);
    EXPECT_TRUE(entriesOf(*d.state, QStringLiteral("sync")).isEmpty());
  } else {
    EXPECT_FALSE(said);
    EXPECT_FALSE(service().token());
    EXPECT_EQ(service().status(), SyncStatus::signedOut);
    const auto entries = entriesOf(*d.state, QStringLiteral("sync"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->title, QStringLiteral("Account deleted"));
    // Unlike the entries for signing in and out, this one does not name the device.
    EXPECT_TRUE(entries[0]->detail.isEmpty());
  }
  if (deletion.status) {
    EXPECT_EQ(server.requestsFor(QStringLiteral("/account")).first().method, QByteArray("DELETE"));
  }
}

// Only 200 and 401 lead to forgetting. Any other status keeps the account and is named in the
// sentence, while a missing connection has a sentence of its own.
INSTANTIATE_TEST_SUITE_P(Answers, DeletionTest,
                         ::testing::Values(Deletion{"Ok", 200, std::nullopt}, Deletion{"Unauthorised", 401, std::nullopt},
                                           Deletion{"Unavailable", 503, "The service said 503. Try again."},
                                           Deletion{"NotFound", 404, "The service said 404. Try again."},
                                           Deletion{"Offline", std::nullopt,
                                                    "Couldn't reach the sync service. Try again when you're online."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, TheDeviceListChangesOnlyOnASuccessfulAnswer) {
  routes["/me"] = json(200, {{"email", "ann@example.org"},
                             {"devices", Json::array({{{"device", "Desk (Linux)"}, {"last_seen", 5}}, 7, "x",
                                                      {{"device", "Phone"}}})}});
  device(QStringLiteral("tok-1"));
  await(service().refreshDevices());
  // Of the four entries only the two objects are kept; 7 and "x" are dropped. An object without
  // "last_seen" is still listed.
  ASSERT_EQ(service().devices().size(), 2);
  EXPECT_EQ(service().devices()[0]["device"], "Desk (Linux)");
  EXPECT_EQ(service().devices()[1]["device"], "Phone");
  EXPECT_EQ(server.requestsFor(QStringLiteral("/me")).first().header("authorization"), QByteArray("Bearer tok-1"));

  const int heard = device().serviceNotifications;
  routes["/me"] = json(500, {{"devices", Json::array()}});
  await(service().refreshDevices());
  EXPECT_EQ(service().devices().size(), 2);
  routes["/me"] = json(200, {{"devices", "not a list"}});
  await(service().refreshDevices());
  EXPECT_TRUE(service().devices().isEmpty());
  // The 500 leaves the list alone and notifies nobody, though its body holds an empty list. The
  // 200 whose "devices" is not a list empties it and gives the single notification.
  EXPECT_EQ(device().serviceNotifications, heard + 1);
}

TEST_F(SignInTest, ForgettingKeepsTheLastSyncAndTheLastError) {
  routes["/sync"] = json(503, Json::object());
  device(QStringLiteral("tok-1"));
  await(service().syncNow());
  ASSERT_EQ(service().lastError(), QStringLiteral("Exception: Sync failed (503)"));
  // No route is set for signing out, so the server answers 404. The sign-out goes through
  // regardless and leaves the earlier sync error readable.
  await(service().signOut());
  EXPECT_EQ(service().lastError(), QStringLiteral("Exception: Sync failed (503)"));
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
}

TEST_F(SignInTest, ForgettingWhenTheTokenCannotBeRemovedEndsWithThatFailure) {
  SyncDevice& d = device(QStringLiteral("tok-1"));
  // The device must exist before this folder does, since its token has to be stored first.
  // Removing the token writes the secrets file as well, so the folder makes that fail.
  QDir().mkpath(d.folder() + QStringLiteral("/secrets.bin.tmp"));
  routes["/auth/signout"] = json(200, Json::object());
  TaskProbe<void> out(service().signOut());
  ASSERT_TRUE(out.wait());
  EXPECT_TRUE(out.error());
  // Nothing here uses the account any more.
  EXPECT_FALSE(service().signedIn());
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_TRUE(entriesOf(*d.state, QStringLiteral("sync")).isEmpty());
}

}  // namespace
