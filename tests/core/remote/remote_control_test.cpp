// Remote control against a scripted account server, on virtual time.
#include "core/remote/remote_control.h"

#include "core/async/delay.h"
#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_account_link.h"
#include "support/loopback_http_server.h"
#include "support/state_fixture.h"
#include "support/state_items.h"
#include "support/task_probe.h"
#include "support/temp_store.h"

#include <QFile>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <deque>

using namespace mp;
using test::LoopbackHttpServer;
using test::TaskProbe;
using Response = LoopbackHttpServer::Response;

namespace {

// The outcome is taken by value, so it lives in the coroutine's own frame and the caller's copy
// may change or go while the task is pending.
QCoro::Task<RemoteOutcome> answer(RemoteOutcome outcome) { co_return outcome; }

// Dumps the body compactly and labels it as JSON; the tests for bad answers build their Response
// by hand instead, to leave out or falsify exactly these parts.
Response json(const Json& body, int status = 200) {
  const std::string text = dumpCompact(body);
  return {.status = status, .headers = {{"Content-Type", "application/json"}}, .body = QByteArray::fromStdString(text)};
}

// One pending inbox entry. It is addressed to "a1", the id the scripted hello hands out by
// default, so the service takes it as its own. An `at` of 0 means the command has no set time,
// which makes it subject to expiry.
Json command(std::int64_t id, std::int64_t created, std::int64_t at = 0, const char* action = "message") {
  return Json{{"id", id},         {"to", "a1"}, {"from", "b2"},     {"fromName", "Laptop"}, {"action", action},
              {"at", at},         {"text", ""}, {"created", created}, {"status", "pending"}, {"result", ""}};
}

// Requests travel over a real loopback socket while the service's timers run on the virtual clock
// of the state fixture. Tests therefore wait for network events with qWaitFor, in real time, and
// move virtual time by hand; neither one advances the other.
class RemoteControlTest : public ::testing::Test {
 protected:
  // The name is set before a service exists, so the first announcement and the refusal and expiry
  // texts already say "Desk".
  void SetUp() override {
    state.updateSettings([](Settings& s) { s.remoteName = QStringLiteral("Desk"); });
    server.setHandler([this](const LoopbackHttpServer::Request& request) { return respond(request); });
  }

  // Plays the account server: it picks the answer by path and records what came in, so a test can
  // check both the content and the virtual time of a request. A path that isn't scripted gets a
  // 404.
  Response respond(const LoopbackHttpServer::Request& request) {
    const QString path = request.path();
    const Json body = parseJson(request.body);
    if (path == u"/remote/hello") {
      hellos.append(body);
      return json({{"id", helloId.toStdString()}});
    }
    if (path == u"/remote/inbox") {
      inboxAt.append(now());
      since.append(QUrlQuery(request.url()).queryItemValue(QStringLiteral("since")).toLongLong());
      // With the script used up the request is held open like an idle long poll. The service then
      // rests there instead of polling in a loop, and the number of polls stays predictable:
      // scripted answers plus one.
      if (inbox.empty()) return {.hold = true};
      Response next = inbox.front();
      inbox.pop_front();
      return next;
    }
    if (path == u"/remote/result") {
      results.append(body);
      resultAt.append(now());
      // Shares one list with the "run" entries from the handler, which is what lets a test check
      // the order of running and reporting.
      events.push_back("result " + std::to_string(body.value("id", 0)));
      return resultAnswer;
    }
    if (path == u"/remote/send") {
      sent.append(request);
      return sendAnswer;
    }
    if (path == u"/remote/devices") return devicesAnswer;
    return {.status = 404};
  }

  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.port()); }

  // A service over the store, recording what its handler is given.
  std::unique_ptr<RemoteControl> makeRemote(bool withHandler = true) {
    // Without a handler the service doesn't poll the inbox, so tests about announcing, sending and
    // refreshing pass false to keep that traffic out.
    auto remote = std::make_unique<RemoteControl>(account, state, http, *store.store);
    if (withHandler)
      remote->onCommand = [this](RemoteCommand c) {
        handled.append(c);
        events.push_back("run " + std::to_string(c.id));
        // The member is read when a command runs, not when the service is made, so a test may
        // still change `outcome` after makeRemote().
        return answer(outcome);
      };
    return remote;
  }

  // An inbox answer at the server time `serverNow`.
  static Response batch(Json commands, std::int64_t serverNow) {
    // The server's own time goes with the commands because the service measures their age against
    // it.
    return json({{"now", serverNow}, {"commands", std::move(commands)}});
  }

  // The count is the total since the test began, over all services it made. As the service polls
  // again after it has dealt with a batch, waiting for poll n+1 also means that the commands from
  // answer n have been run and reported.
  bool waitForInbox(qsizetype count) { return QTest::qWaitFor([&] { return inboxAt.size() >= count; }, 5000); }

  // Waits until a timer is due `gap` after `from`, then moves time to it.
  bool wakeAt(Time from, Duration gap) {
    // The timer has to exist before time moves: if the clock went first, the service would start
    // its wait from the later time and the step would miss it. The match is on the exact due time,
    // so a wait of another length makes this return false, and that is how tests check the length
    // of a wait.
    if (!QTest::qWaitFor([&] { return f.time.hasTimerAt(from + gap); }, 5000)) return false;
    f.time.advanceTo(from + gap);
    return true;
  }

  // Reads the file itself rather than asking the service, so it shows what a restart would find.
  // Null means the file could not be opened.
  Json stored() const {
    QFile file(store.store->dir() + QStringLiteral("/remote.json"));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return parseJson(file.readAll());
  }

  test::StateFixture f;
  AppState& state = test::loadUnseeded(f);
  LoopbackHttpServer server;
  // Signed in from the start, with the token that the tests expect to see in the authorization
  // header.
  test::FakeAccountLink account{QString(), QStringLiteral("tok")};
  test::TempStore store;

  // Has to agree with the "to" of command(), or the service skips the commands as meant for
  // another device.
  QString helloId = QStringLiteral("a1");
  RemoteOutcome outcome{QStringLiteral("Shown on the PC."), QStringLiteral("done"), {}};
  // Each entry answers one poll, in order. The three answers below it are different: they are
  // repeated for every request until a test replaces them.
  std::deque<Response> inbox;
  Response resultAnswer = json({{"ok", true}});
  Response sendAnswer = json({{"ok", true}});
  Response devicesAnswer = json({{"me", "a1"}, {"devices", Json::array()}, {"recent", Json::array()}});

  QList<Json> hellos;
  // Filled together with `since`, so the same index in both describes the same poll; `results` and
  // `resultAt` pair up in the same way.
  QList<Time> inboxAt;
  QList<std::int64_t> since;
  QList<Json> results;
  QList<Time> resultAt;
  QList<LoopbackHttpServer::Request> sent;
  QList<RemoteCommand> handled;
  std::vector<std::string> events;
  // Gone before the virtual clock: a request still open when a test ends is
  // dropped with it and never comes back to a clock that is gone.
  HttpClient http;
};

class RemoteInbox : public RemoteControlTest {
 protected:
  void SetUp() override {
    RemoteControlTest::SetUp();
    account.setServer(base());
  }
};

// The polls go 0, then 9: the batch brings 7 and 9, and the next request asks from the highest.
// The handler reads the file as its first act, so finding 7 there during command 7 shows that the
// position is written before the run. A service stopped in the middle of a command thus doesn't
// run it a second time.
TEST_F(RemoteInbox, ThePositionIsTheHighestIdAndIsOnDiskBeforeTheCommandRuns) {
  inbox.push_back(batch(Json::array({command(7, now().ms()), command(9, now().ms())}), now().ms()));
  auto remote = makeRemote();
  std::vector<Json> onDisk;
  remote->onCommand = [&](RemoteCommand c) {
    handled.append(c);
    onDisk.push_back(stored());
    return answer(outcome);
  };
  remote->start();
  ASSERT_TRUE(waitForInbox(2));
  EXPECT_EQ(since, (QList<std::int64_t>{0, 9}));
  ASSERT_EQ(handled.size(), 2);
  EXPECT_EQ(handled[0].id, 7);
  EXPECT_EQ(handled[1].id, 9);
  ASSERT_EQ(onDisk.size(), 2u);
  // Comparing the dumped text checks the order of the keys as well as their values.
  EXPECT_EQ(dumpCompact(onDisk[0]), dumpCompact(Json{{"server", base().toStdString()}, {"device", "a1"}, {"since", 7}}));
  EXPECT_EQ(onDisk[1]["since"], 9);
  ASSERT_EQ(results.size(), 2);
  EXPECT_EQ(dumpCompact(results[0]), R"({"id":7,"status":"done","message":"Shown on the PC."})");
}

// The polls are counted through four services: 1 and 2 belong to the first, 3 and 4 to the second,
// 5 to the one with another id and 6 to the one at another server. The indexes into `since` are
// one lower.
TEST_F(RemoteInbox, ANewServiceGoesOnFromTheStoredPositionOfTheSameServerAndDevice) {
  inbox.push_back(batch(Json::array({command(7, now().ms()), command(9, now().ms())}), now().ms()));
  {
    // The scope ends the first service and drops its held poll, so the batch queued next goes to
    // its successor.
    auto first = makeRemote();
    first->start();
    ASSERT_TRUE(waitForInbox(2));
  }
  ASSERT_EQ(handled.size(), 2);

  // The server still returns 9 (say its result was lost): it does not run again.
  inbox.push_back(batch(Json::array({command(9, now().ms())}), now().ms()));
  auto again = makeRemote();
  again->start();
  // Poll 3 fetches the repeated command and poll 4 shows that the service is through with it, so
  // the unchanged counts below are not just early.
  ASSERT_TRUE(waitForInbox(4));
  EXPECT_EQ(since[2], 9);
  EXPECT_EQ(handled.size(), 2);
  EXPECT_TRUE(results.size() == 2) << "a command seen before the restart is not reported again";
  // Stopped before the id changes, so that two services don't poll at once and upset the count.
  again.reset();

  // Another device id at the same server starts from the beginning.
  helloId = QStringLiteral("a5");
  auto other = makeRemote();
  other->start();
  ASSERT_TRUE(waitForInbox(5));
  EXPECT_EQ(since[4], 0);
  other.reset();

  // So does another server.
  LoopbackHttpServer elsewhere;
  // The second server uses the same respond(), so its polls are added to the same lists.
  elsewhere.setHandler([this](const LoopbackHttpServer::Request& request) { return respond(request); });
  // Back to the id under which position 9 was stored, so that the server address alone makes the
  // difference.
  helloId = QStringLiteral("a1");
  account.setServer(QStringLiteral("http://127.0.0.1:%1").arg(elsewhere.port()));
  auto moved = makeRemote();
  moved->start();
  ASSERT_TRUE(waitForInbox(6));
  EXPECT_EQ(since[5], 0);
}

// The second batch brings 7 while the position is already 7, so the command is passed over without
// a run or a report, and the third poll asks from 7 again.
TEST_F(RemoteInbox, TheSameIdTwiceRunsOnce) {
  inbox.push_back(batch(Json::array({command(7, now().ms())}), now().ms()));
  inbox.push_back(batch(Json::array({command(7, now().ms())}), now().ms()));
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(waitForInbox(3));
  EXPECT_EQ(handled.size(), 1);
  EXPECT_EQ(results.size(), 1);
  EXPECT_EQ(since, (QList<std::int64_t>{0, 7, 7}));
}

TEST_F(RemoteInbox, ExpiryIsMeasuredAgainstTheServersClock) {
  // The server's clock is a day behind this one: only its own "now" counts.
  const std::int64_t serverNow = (now() - days(1)).ms();
  // By the server's clock command 1 is 170 s old and runs, while command 2 is 200 s old and has
  // expired, so the limit lies between the two. By this computer's clock even command 1 would be
  // more than a day old. Command 3 was created a day ago with a time 400 s after that; the time
  // has long passed, yet it still runs.
  inbox.push_back(batch(Json::array({command(1, serverNow - 170'000), command(2, serverNow - 200'000),
                                     command(3, serverNow - 86'400'000, serverNow - 86'000'000)}),
                        serverNow));
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(waitForInbox(2));
  ASSERT_EQ(handled.size(), 2);
  EXPECT_EQ(handled[0].id, 1);
  EXPECT_EQ(handled[1].id, 3) << "a command with a time always runs";
  ASSERT_EQ(results.size(), 3);
  // Index 1, because reports follow the order of the batch and the expired command is reported in
  // its turn between 1 and 3.
  EXPECT_EQ(dumpCompact(results[1]),
            R"({"id":2,"status":"expired","message":"Desk was offline when it was sent, so it was skipped."})");
}

// Two different actions, to show that the switch is checked ahead of the action. A refusal still
// counts as an answer: the handler isn't called, but the sender gets a status and a text.
TEST_F(RemoteInbox, WithRemoteControlOffEveryCommandIsRefused) {
  state.updateSettings([](Settings& s) { s.remoteAllow = false; });
  inbox.push_back(batch(Json::array({command(4, now().ms()), command(5, now().ms(), 0, "shutdown")}), now().ms()));
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(waitForInbox(2));
  EXPECT_TRUE(handled.isEmpty());
  ASSERT_EQ(results.size(), 2);
  for (const Json& result : results) {
    EXPECT_EQ(result["status"], "refused");
    EXPECT_EQ(result["message"], "Remote control is switched off on Desk.");
  }
}

// Command 3 already has an answer and command 4 is for "c9". Reporting either would overwrite or
// invent a result for something this device didn't run, so both are passed over in silence.
TEST_F(RemoteInbox, OnlyPendingCommandsForThisDeviceRun) {
  Json answered = command(3, now().ms());
  answered["status"] = "done";
  Json elsewhere = command(4, now().ms());
  elsewhere["to"] = "c9";
  inbox.push_back(batch(Json::array({answered, elsewhere, command(5, now().ms())}), now().ms()));
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(waitForInbox(2));
  ASSERT_EQ(handled.size(), 1);
  EXPECT_EQ(handled[0].id, 5);
  ASSERT_EQ(results.size(), 1) << "skipped commands are not reported";
  EXPECT_EQ(since[1], 5);
}

TEST_F(RemoteInbox, AFailingHandlerIsReportedWithItsText) {
  inbox.push_back(batch(Json::array({command(6, now().ms())}), now().ms()));
  auto remote = makeRemote();
  // With no co_await or co_return in it this is an ordinary function, so it throws during the call
  // itself, before there is a task to await. The service has to guard the call as well as the
  // await.
  remote->onCommand = [](RemoteCommand) -> QCoro::Task<RemoteOutcome> {
    throw std::runtime_error("Exception: The desktop refused.");
  };
  remote->start();
  ASSERT_TRUE(waitForInbox(2));
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(dumpCompact(results[0]), R"({"id":6,"status":"failed","message":"Exception: The desktop refused."})");
}

TEST_F(RemoteInbox, EachCommandIsReportedAndFollowedUpBeforeTheNext) {
  inbox.push_back(batch(Json::array({command(7, now().ms()), command(8, now().ms())}), now().ms()));
  auto remote = makeRemote();
  // The follow-up takes one second of virtual time, which holds the service between two commands
  // long enough to see whether the next one starts too early.
  outcome.then = [this]() -> QCoro::Task<> {
    events.push_back("then starts");
    co_await delay(seconds(1));
    events.push_back("then ends");
  };
  remote->start();
  // Three events are "run 7", "result 7" and "then starts". The first second ends that follow-up
  // and brings command 8 up to its own, which makes seven; the next second gives the eighth.
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }, 5000));
  f.time.advance(seconds(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 7; }, 5000));
  f.time.advance(seconds(1));
  ASSERT_TRUE(waitForInbox(2));
  EXPECT_EQ(events, (std::vector<std::string>{"run 7", "result 7", "then starts", "then ends", "run 8", "result 8",
                                              "then starts", "then ends"}));
}

// With every report answered by a 500, command 7 is reported at 0, 2 and 4 s. After one more wait
// of 2 s the service gives up, and command 8 runs at 6 s.
TEST_F(RemoteInbox, AResultRefusedThreeTimesIsDroppedAfterAboutSixSeconds) {
  resultAnswer = {.status = 500};
  inbox.push_back(batch(Json::array({command(7, now().ms()), command(8, now().ms())}), now().ms()));
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return resultAt.size() == 1; }, 5000));
  // The gaps below are all counted from this first attempt, so 2, 4 and 6 s stand for three waits
  // of 2 s.
  const Time first = resultAt[0];
  ASSERT_TRUE(wakeAt(first, seconds(2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return resultAt.size() == 2; }, 5000));
  ASSERT_TRUE(wakeAt(first, seconds(4)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return resultAt.size() == 3; }, 5000));
  EXPECT_EQ(handled.size(), 1) << "the next command waits for the report";
  ASSERT_TRUE(wakeAt(first, seconds(6)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() == 2; }, 5000));
  EXPECT_EQ(now() - first, seconds(6));
  // The fourth report is the first one for command 8; it is refused too, which doesn't matter
  // here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return resultAt.size() == 4; }, 5000));
  for (qsizetype i = 0; i < 3; ++i) EXPECT_EQ(results[i]["id"], 7);
  EXPECT_EQ(results[3]["id"], 8);
}

TEST_F(RemoteInbox, FailuresBackOffUpToAMinuteAndAGoodAnswerResetsIt) {
  // Each failure is answered a millisecond late, so the wait it starts is told
  // apart from the request's own 40-second deadline.
  const Response failure{.status = 500, .delay = milliseconds(1)};
  for (int i = 0; i < 6; ++i) inbox.push_back(failure);
  inbox.push_back(batch(Json::array(), now().ms()));
  inbox.push_back({.status = 502, .body = "<html>down</html>", .delay = milliseconds(1)});
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(waitForInbox(1));
  // The wait doubles from 5 s: 10, 20, 40, and then 60 where doubling would give 80. The second 60
  // shows that it stays at the limit.
  for (const auto gap : {5, 10, 20, 40, 60, 60}) {
    // Time moves while the answer is still due, so the wait counts from a millisecond after the
    // request: the first timer is expected 5,001 ms after it.
    f.time.advance(milliseconds(1));
    ASSERT_TRUE(wakeAt(inboxAt.last() + milliseconds(1), seconds(gap))) << "no wait of " << gap << " s";
    ASSERT_TRUE(waitForInbox(inboxAt.size() + 1));
  }
  // The good answer: the next request goes at once; its failure waits 5 s again.
  ASSERT_TRUE(waitForInbox(8));
  EXPECT_EQ(inboxAt[7], inboxAt[6]);
  f.time.advance(milliseconds(1));
  ASSERT_TRUE(wakeAt(inboxAt.last() + milliseconds(1), seconds(5)));
  ASSERT_TRUE(waitForInbox(9));
}

// The waits are 5, 30 and 10 s. The last one tells the cases apart: it would be 5 if the 401 had
// reset the back-off, and 20 if it had counted as a failure.
TEST_F(RemoteInbox, ARefusedTokenWaitsHalfAMinuteWithoutTouchingTheBackOff) {
  inbox.push_back({.status = 500});
  inbox.push_back({.status = 401});
  inbox.push_back({.status = 500});
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(waitForInbox(1));
  for (const auto gap : {5, 30, 10}) {
    ASSERT_TRUE(wakeAt(inboxAt.last(), seconds(gap))) << "no wait of " << gap << " s";
    ASSERT_TRUE(waitForInbox(inboxAt.size() + 1));
  }
}

TEST_F(RemoteInbox, SignedOutTheInboxWaitsInFiveSecondSteps) {
  account.setToken(std::nullopt);
  auto remote = makeRemote();
  remote->start();
  const Time started = now();
  ASSERT_TRUE(wakeAt(started, seconds(5)));
  ASSERT_TRUE(wakeAt(started, seconds(10)));
  // Set just after the check at 10 s and noticed at the check at 15 s: signing in doesn't cut the
  // current wait short, so polling can start up to 5 s later.
  account.setToken(QStringLiteral("tok"));
  ASSERT_TRUE(wakeAt(started, seconds(15)));
  ASSERT_TRUE(waitForInbox(1));
  EXPECT_EQ(inboxAt[0], started + seconds(15));
}

// All three arrive with status 200 and still count as failures: text that isn't JSON, a command
// whose id isn't a number, and a byte that isn't valid UTF-8. The growing waits of 5, 10 and 20 s
// show that none of them resets the back-off.
TEST_F(RemoteInbox, UnreadableAnswersAndCommandsBackOff) {
  inbox.push_back({.status = 200, .body = "not json"});
  inbox.push_back({.status = 200, .body = "{\"now\":1,\"commands\":[{\"id\":\"x\"}]}"});
  inbox.push_back({.status = 200, .body = "{\"commands\":[],\"bad\":\"\xff\"}"});
  auto remote = makeRemote();
  remote->start();
  ASSERT_TRUE(waitForInbox(1));
  for (const auto gap : {5, 10, 20}) {
    ASSERT_TRUE(wakeAt(inboxAt.last(), seconds(gap))) << "no wait of " << gap << " s";
    ASSERT_TRUE(waitForInbox(inboxAt.size() + 1));
  }
  EXPECT_TRUE(handled.isEmpty());
}

class RemoteAnnouncing : public RemoteInbox {};

TEST_F(RemoteAnnouncing, AnnouncesOnceAndAgainOnlyWhenItsSettingsChange) {
  auto remote = makeRemote(false);
  // The outer lambda calls a coroutine without captures and returns its task. Having no captures
  // matters: the inner lambda object is gone once the call returns, and the coroutine must not
  // depend on it.
  remote->capabilities = [] { return []() -> QCoro::Task<QStringList> { co_return QStringList{"message"}; }(); };
  remote->deviceState = [] { return Json{{"powerAt", 0}, {"powerAction", "shutdown"}}; };
  remote->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return remote->myId.has_value(); }, 5000));
  ASSERT_EQ(hellos.size(), 1);
  EXPECT_EQ(dumpCompact(hellos[0]),
            R"({"name":"Desk","platform":"linux","version":")" MP_VERSION
            R"(","can":["message"],"allow":true,"state":{"powerAt":0,"powerAction":"shutdown"}})");
  EXPECT_EQ(remote->myId, "a1");

  state.updateSettings([](Settings& s) { s.use24h = !s.use24h; });
  // Something that should not happen can't be waited for, so the test gives it 100 ms of real time
  // to turn up.
  QTest::qWait(100);
  EXPECT_EQ(hellos.size(), 1) << "an unrelated change sends nothing";

  // The spaces around the name are cut off before it is announced.
  state.updateSettings([](Settings& s) { s.remoteName = QStringLiteral("  Study  "); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return hellos.size() == 2; }, 5000));
  EXPECT_EQ(hellos[1]["name"], "Study");
  QTest::qWait(100);
  EXPECT_EQ(hellos.size(), 2);

  emit account.changed();
  QTest::qWait(100);
  EXPECT_EQ(hellos.size(), 2) << "the same announcement is not sent twice";

  // The repeat carries the same body as the one before, so the check for an unchanged announcement
  // doesn't apply to it.
  f.time.advance(seconds(300));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hellos.size() == 3; }, 5000)) << "forced every 300 s";
  EXPECT_EQ(hellos[2], hellos[1]);
  EXPECT_TRUE(inboxAt.isEmpty()) << "no handler, no inbox";
}

TEST_F(RemoteAnnouncing, ARefusedAnnouncementIsSentAgainAtTheNextTrigger) {
  auto remote = makeRemote(false);
  // Replaces the usual script before the start, so that no announcement succeeds. The service then
  // has no id, and must not take the refused text for one already sent.
  server.setHandler([this](const LoopbackHttpServer::Request& request) -> Response {
    if (request.path() == u"/remote/hello") hellos.append(parseJson(request.body));
    return {.status = 503};
  });
  remote->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return hellos.size() == 1; }, 5000));
  // The hello is counted when the request arrives; the pause lets its 503 get back to the service
  // before the next trigger.
  QTest::qWait(50);
  emit account.changed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return hellos.size() == 2; }, 5000));
  EXPECT_FALSE(remote->myId);
}

class RemoteSending : public RemoteInbox {};

TEST_F(RemoteSending, SendsTheCommandAndRefreshes) {
  auto remote = makeRemote(false);
  RemoteDevice laptop;
  laptop.id = QStringLiteral("b2");
  // An empty result means success, otherwise it is the text to show. A missing time goes out as 0.
  EXPECT_EQ(test::await(remote->send(laptop, "message", std::nullopt, "Hi")), std::nullopt);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].body, R"({"to":"b2","action":"message","at":0,"text":"Hi"})");
  EXPECT_EQ(sent[0].header("authorization"), "Bearer tok");
  EXPECT_EQ(sent[0].header("user-agent"), "MirelPindle/" MP_VERSION);
  EXPECT_EQ(sent[0].header("content-type"), "application/json");
  // The refresh may still be under way when send() has returned, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return remote->loaded; }, 5000)) << "a refresh follows";

  const Time at = test::dayAt(0, 22);
  test::await(remote->send(laptop, "shutdown", at, ""));
  EXPECT_EQ(parseJson(sent[1].body)["at"], at.ms());
}

TEST_F(RemoteSending, SaysWhyASendFailed) {
  auto remote = makeRemote(false);
  const RemoteDevice laptop{.id = QStringLiteral("b2")};
  auto sendOne = [&] { return test::await(remote->send(laptop, "message", std::nullopt, "")); };

  // A text in the server's "error" field is passed on word for word; the HTML answer after it has
  // none, so the user gets the status code instead of markup.
  sendAnswer = json({{"error", "That device isn't on your account."}}, 409);
  EXPECT_EQ(sendOne(), "That device isn't on your account.");
  sendAnswer = {.status = 502, .headers = {{"Content-Type", "text/html"}}, .body = "<html><b>Bad gateway</b></html>"};
  EXPECT_EQ(sendOne(), "Couldn't send it (HTTP 502).");

  // Listening and closing again yields a local port on which nothing answers, so the connection
  // itself fails.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  account.setServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
  EXPECT_EQ(sendOne(), "Couldn't reach your account. Check the internet connection.");

  // The address still points to the closed port, so getting the sign-in text shows that the token
  // is checked before a request is tried.
  account.setToken(std::nullopt);
  EXPECT_EQ(sendOne(), "Sign in first (Settings → Account & sync).");
}

TEST_F(RemoteSending, RefreshListsTheDevicesAndKeepsThemWhenItFails) {
  // Deliberately uneven data. The bare 7 and the "x" are no objects and are dropped, which leaves
  // three devices and one recent command. The numeric id and the 5 in "can" become text, a missing
  // name becomes "Device", and "no" for "allow" still allows.
  devicesAnswer = json(
      {{"me", "a1"},
       {"devices",
        Json::array({Json{{"id", "a1"}, {"name", "Desk"}, {"platform", "linux"}, {"self", true}},
                     Json{{"id", 2},
                          {"platform", "windows"},
                          {"can", Json::array({"sleep", 5})},
                          {"allow", false},
                          {"online", true},
                          {"lastSeen", 1'700'000'000'000},
                          {"state", {{"powerAt", test::dayAt(0, 23).ms()}, {"powerAction", "sleep"}}}},
                     Json{{"id", "p3"}, {"name", "Phone"}, {"platform", "android"}, {"allow", "no"}}, 7})},
       {"recent",
        Json::array({Json{{"id", 12},
                          {"action", "message"},
                          {"data", {{"action", "shutdown"}, {"at", 5}}},
                          {"text", "top"},
                          {"status", "done"}},
                     "x"})}});
  auto remote = makeRemote(false);
  int notified = 0;
  QObject::connect(remote.get(), &RemoteControl::changed, remote.get(), [&] { ++notified; });
  test::await(remote->refresh());
  EXPECT_TRUE(remote->loaded);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(remote->myId, "a1");
  ASSERT_EQ(remote->devices.size(), 3);
  // A reference into the list, good until the next refresh, which may replace the entries.
  const RemoteDevice& pc = remote->devices[1];
  EXPECT_EQ(pc.id, "2");
  EXPECT_EQ(pc.name, "Device");
  EXPECT_EQ(pc.can, (QStringList{"sleep", "5"}));
  EXPECT_FALSE(pc.allow);
  EXPECT_TRUE(pc.online);
  EXPECT_EQ(pc.lastSeen, Time::fromMs(1'700'000'000'000));
  EXPECT_EQ(pc.timer(), test::dayAt(0, 23));
  EXPECT_EQ(pc.powerAction, "sleep");
  EXPECT_TRUE(pc.isPc());
  EXPECT_TRUE(remote->devices[0].isPc()) << "linux is a PC";
  EXPECT_TRUE(remote->devices[2].isPhone());
  EXPECT_TRUE(remote->devices[2].allow) << "only false refuses";
  // Two of the three: this device's own entry is left out.
  ASSERT_EQ(remote->others().size(), 2);
  EXPECT_EQ(remote->others()[0].id, "2");
  ASSERT_EQ(remote->recent.size(), 1);
  EXPECT_EQ(remote->recent[0].action, "shutdown") << "read from \"data\" first";
  EXPECT_EQ(remote->recent[0].at, 5);
  // "data" has no text of its own, so the outer field is used.
  EXPECT_EQ(remote->recent[0].text, "top");
  EXPECT_EQ(remote->recent[0].status, "done");
  EXPECT_EQ(remote->lastError, std::nullopt);

  // A failed refresh sets the error and notifies but keeps the old list, while signing out below
  // empties it, since the devices belong to the account.
  devicesAnswer = {.status = 500};
  test::await(remote->refresh());
  EXPECT_EQ(remote->lastError, "Can't reach your account right now.");
  EXPECT_EQ(remote->devices.size(), 3);
  EXPECT_EQ(notified, 2);

  account.setToken(std::nullopt);
  test::await(remote->refresh());
  EXPECT_TRUE(remote->devices.isEmpty());
  EXPECT_TRUE(remote->recent.isEmpty());
  EXPECT_EQ(notified, 3);
}

TEST_F(RemoteSending, ARefreshAskedWhileOneRunsRunsOnceAfterIt) {
  auto remote = makeRemote(false);
  const auto listings = [&] { return server.requestsFor(QStringLiteral("/remote/devices")).size(); };
  const Response later = json({{"me", "a1"}, {"devices", Json::array({Json{{"id", "b2"}, {"name", "Laptop"}}})},
                               {"recent", Json::array()}});
  devicesAnswer = {.hold = true};
  TaskProbe<void> first(remote->refresh());
  ASSERT_TRUE(QTest::qWaitFor([&] { return listings() == 1; }, 5000));
  // Both ask while the first is held. They can't share its answer, which may be older than their
  // question, so they wait for a new request made after it.
  TaskProbe<void> second(remote->refresh());
  TaskProbe<void> third(remote->refresh());
  QTest::qWait(100);
  EXPECT_EQ(listings(), 1) << "no second request while the first is held";
  EXPECT_FALSE(second.done());

  // Must be set before the release: the follow-up request can arrive right after it and would be
  // held as well.
  devicesAnswer = later;
  server.release();
  ASSERT_TRUE(first.wait());
  ASSERT_TRUE(second.wait());
  ASSERT_TRUE(third.wait());
  EXPECT_EQ(listings(), 2) << "the two asked meanwhile share one refresh after it";
  ASSERT_EQ(remote->devices.size(), 1);
  EXPECT_EQ(remote->devices[0].name, "Laptop");
  // The next ask runs at once again.
  test::await(remote->refresh());
  EXPECT_EQ(listings(), 3);
}

}  // namespace
