// The phone feed against a scripted account server, in virtual time.
#include "core/phone/phone_cloud.h"

#include "core/net/http_client.h"
#include "core/phone/phone_hub.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_account_link.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

using namespace mp;
using mp::test::FakeAccountLink;
using mp::test::FakeTime;
using mp::test::LoopbackHttpServer;
using mp::test::TempStore;
using Response = LoopbackHttpServer::Response;

namespace {

// Forwards to the installed scheduler and notes every wait asked for, so a test
// can tell the feed's own sleep from a request's deadline of the same length.
class TimerLog final : public Scheduler {
 public:
  // Takes whatever scheduler is installed at this moment as the inner one, so it must be built
  // after the fake clock and destroyed before it. The destructor puts that scheduler back.
  TimerLog() : _inner(&Scheduler::instance()) { Scheduler::install(this); }
  ~TimerLog() override { Scheduler::install(_inner); }
  TimerId after(Duration delay, std::function<void()> fn) override {
    delays.push_back(delay);
    return _inner->after(delay, std::move(fn));
  }
  TimerId every(Duration period, std::function<void()> fn) override { return _inner->every(period, std::move(fn)); }
  void cancel(TimerId id) override { _inner->cancel(id); }
  bool isActive(TimerId id) const override { return _inner->isActive(id); }

  std::vector<Duration> delays;

 private:
  Scheduler* _inner;
};

Response answer(const Json& body) { return {.body = QByteArray::fromStdString(body.dump())}; }
Response status(int code) { return {.status = code, .body = "{}"}; }

class PhoneCloudTest : public testing::Test {
 protected:
  PhoneCloudTest() {
    // Each request, whether for the feed or a command, takes the next answer from `script`; once
    // that is empty every answer is 503. A test that ends its script early therefore leaves the
    // feed in its failure waits.
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      // Timers started before the request arrived, such as its deadline, are counted here and so
      // cannot pass for the sleep that follows the answer.
      if (request.path() == u"/phone/feed") timersAtRequest = timers.delays.size();
      if (script.empty()) return status(503);
      Response next = script.front();
      script.pop_front();
      return next;
    });
    hub.onNewItem = [this](const PhoneItemPtr& item) { added.append(item->title); };
    hub.onItemRemoved = [this](const PhoneItemPtr& item) { removed.append(item->title); };
    QObject::connect(&cloud, &PhoneCloud::changed, &cloud, [this] { ++changes; });
  }
  // The body runs while the members still exist, so the event loop can finish the exchange. The
  // wait is capped at two seconds and its outcome is ignored.
  ~PhoneCloudTest() override {
    // Lets an exchange in flight end before the client goes.
    if (cloud.running()) (void)QTest::qWaitFor([this] { return answered(); }, 2000);
  }

  // The feed handled the answer to its latest request: it started a timer since.
  bool answered() const { return timers.delays.size() > timersAtRequest; }
  // Counts from 0, unlike awaitRequest, which counts from 1. value() answers an index out of range
  // with a default request instead of crashing.
  QString target(qsizetype i) const { return QString::fromUtf8(server.requests().value(i).target); }
  QString lastTarget() const { return target(server.requests().size() - 1); }
  // Waits for request number `n` (from 1) to arrive.
  void awaitRequest(qsizetype n) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() >= n; })) << "request " << n << " never came";
  }
  // Once the feed handled its answer and sleeps: how long it sleeps. Then wakes it
  // and waits for the request that follows.
  Duration sleepThenNext() {
    const qsizetype before = server.requests().size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered(); }));
    // The newest wait noted is taken for the sleep, so call this only when the latest answer
    // leaves the feed asleep. After a good answer it asks again at once.
    const Duration gap = timers.delays.back();
    ft.advance(gap);
    awaitRequest(before + 1);
    return gap;
  }

  FakeTime ft{Time::fromLocal(2026, 12, 16, 9, 0)};
  // The order here matters: `timers` wraps the clock installed by `ft`, and `cloud` comes after
  // the hub, account and client it uses, so it is destroyed before them.
  TimerLog timers;
  std::size_t timersAtRequest = 0;
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  LoopbackHttpServer server;
  FakeAccountLink account{server.url(QString()).toString(), QStringLiteral("tok-1")};
  HttpClient client;
  bool enabled = true;
  PhoneCloud cloud{hub, account, client, [this] { return enabled; }};
  std::deque<Response> script;
  QStringList added;
  QStringList removed;
  int changes = 0;
};

TEST_F(PhoneCloudTest, FailuresBackOffFromFiveToSixtySecondsUntilAGoodAnswer) {
  // Six failures double the wait from 5 s: 5, 10, 20, 40, then 60 where 80 would follow, and 60
  // again. The seventh answer succeeds and the eighth fails.
  for (int i = 0; i < 6; ++i) script.push_back(status(503));
  script.push_back(answer({{"items", Json::array()}, {"last", 3}}));
  script.push_back(status(503));
  cloud.start();
  cloud.start();  // one loop only
  awaitRequest(1);
  const auto& first = server.requests()[0];
  EXPECT_EQ(first.header("authorization"), "Bearer tok-1");
  EXPECT_EQ(first.header("user-agent"), "MirelPindle/0.9.4");
  std::vector<Duration> gaps;
  for (int i = 0; i < 5; ++i) gaps.push_back(sleepThenNext());
  EXPECT_EQ(cloud.error(), PhoneCloud::kUnreachable);
  EXPECT_EQ(changes, 1);  // told once, when the error first appeared
  // Kept apart from the loop because this wake brings the good answer, which clears the error and
  // counts as another change.
  gaps.push_back(sleepThenNext());
  EXPECT_EQ(gaps, (std::vector<Duration>{seconds(5), seconds(10), seconds(20), seconds(40), seconds(60), seconds(60)}));
  for (qsizetype i = 0; i < 7; ++i) EXPECT_EQ(target(i), "/phone/feed?latest=1");

  // The good answer: the next request goes out at once, and the next failure waits 5 s again.
  awaitRequest(8);
  EXPECT_EQ(target(7), "/phone/feed?since=3&wait=25");
  EXPECT_EQ(sleepThenNext(), seconds(5));
  EXPECT_EQ(changes, 3);  // connected, then unreachable again
}

TEST_F(PhoneCloudTest, ARejectedTokenWaitsThirtySecondsKeepingBackOffAndPosition) {
  // Request 1 sets position 7. The two 503s wait 5 s and 10 s, the 401 a fixed 30 s, and the 500
  // then waits 20 s: the refusal neither advanced nor reset the doubling.
  script = {answer({{"last", 7}}), status(503), status(503), status(401), status(500)};
  cloud.start();
  awaitRequest(2);
  EXPECT_TRUE(cloud.lastCheck());
  EXPECT_EQ(sleepThenNext(), seconds(5));
  EXPECT_EQ(sleepThenNext(), seconds(10));  // this one is refused
  ASSERT_TRUE(QTest::qWaitFor([&] { return cloud.error() == PhoneCloud::kRejected; }));
  EXPECT_FALSE(cloud.connected());
  EXPECT_EQ(sleepThenNext(), seconds(30));
  EXPECT_EQ(sleepThenNext(), seconds(20));
  EXPECT_EQ(cloud.error(), PhoneCloud::kUnreachable);
  for (qsizetype i = 1; i < server.requests().size(); ++i) EXPECT_EQ(target(i), "/phone/feed?since=7&wait=25");
  EXPECT_EQ(cloud.last(), 7);
}

TEST_F(PhoneCloudTest, AnAnswerWithoutLastKeepsThePositionOrStartsAtZero) {
  // Null items count as none. Without `last` the first answer puts the position at 0, the second
  // moves it to 4 and the empty object leaves it there.
  script = {answer({{"items", nullptr}}), answer({{"last", 4}}), answer(Json::object())};
  cloud.start();
  awaitRequest(4);
  EXPECT_EQ(target(0), "/phone/feed?latest=1");
  EXPECT_EQ(target(1), "/phone/feed?since=0&wait=25");
  EXPECT_EQ(target(2), "/phone/feed?since=4&wait=25");
  EXPECT_EQ(target(3), "/phone/feed?since=4&wait=25");
}

TEST_F(PhoneCloudTest, AnswersThatCannotBeReadCountAsFailures) {
  // The four bad answers are a byte that is not valid UTF-8, items as text, last as text, and an
  // array at the top. The first carries last 5, yet the position stays 2 since the answer is
  // refused as a whole.
  script = {answer({{"last", 2}}), {.body = "{\"last\": 5, \"items\": [\"\xff\"]}"}, answer({{"items", "none"}}),
            answer({{"last", "five"}}), answer(Json::array()), answer({{"last", 6}})};
  cloud.start();
  awaitRequest(2);
  for (int i = 0; i < 4; ++i) sleepThenNext();
  awaitRequest(7);
  for (qsizetype i = 1; i < 6; ++i) EXPECT_EQ(target(i), "/phone/feed?since=2&wait=25");
  EXPECT_EQ(target(6), "/phone/feed?since=6&wait=25");
}

TEST_F(PhoneCloudTest, TheFirstBatchIsQuietAndOddElementsAreSkipped) {
  ASSERT_TRUE(test::await(hub.receive({{"key", "5"}, {"title", "keyed five"}})));
  ASSERT_TRUE(test::await(hub.receive({{"title", "no key"}})));
  // The hub announced the two items above itself; clearing leaves only what the feed brings.
  added.clear();
  // Of the first batch only A is usable. In the second, a removal without a key does nothing, the
  // number 5 matches the item keyed with the text 5, B is stored and the empty title is dropped.
  script = {answer({{"items",
                     {"text",
                      {{"kind", "notify"}},
                      {{"kind", "notify"}, {"data", "not an object"}},
                      {{"kind", "notify"}, {"data", {{"key", "a"}, {"title", "A"}}}}}},
                    {"last", 1}}),
            answer({{"items",
                     {{{"kind", "remove"}},
                      {{"kind", "remove"}, {"key", 5}},
                      {{"kind", "notify"}, {"data", {{"title", "B"}, {"posted", 1000}}}},
                      {{"kind", "notify"}, {"data", {{"title", ""}}}}}},
                    {"last", 3}})};
  cloud.start();
  awaitRequest(3);
  EXPECT_EQ(target(2), "/phone/feed?since=3&wait=25");
  QStringList titles;
  for (const PhoneItemPtr& item : hub.items()) titles.append(item->title);
  EXPECT_EQ(titles, (QStringList{"B", "A", "no key"}));
  EXPECT_EQ(hub.items()[0]->posted, Time::fromMs(1000));
  EXPECT_EQ(hub.items()[0]->device, "");
  EXPECT_EQ(added, QStringList{"B"});
  EXPECT_EQ(removed, QStringList{"keyed five"});
}

TEST_F(PhoneCloudTest, ANotificationWhosePictureCannotBeWrittenIsStoredWithoutIt) {
  // With a file in its place the folder cannot be made, so writing the picture fails.
  QFile blocker(hub.imageDir());  // a file where the pictures' folder belongs
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const std::string jpeg = QByteArray::fromHex("ffd8ffe000104a464946").toBase64().toStdString();
  script = {answer({{"items",
                     {{{"kind", "notify"}, {"data", {{"key", "p"}, {"title", "P"}, {"image", jpeg}}}},
                      {{"kind", "notify"}, {"data", {{"key", "q"}, {"title", "Q"}}}}}},
                    {"last", 3}})};
  cloud.start();
  awaitRequest(2);
  // The position moves on to 3 although the picture was lost, so p is not asked for again, and q
  // after it is still stored.
  EXPECT_EQ(target(1), "/phone/feed?since=3&wait=25");
  ASSERT_EQ(hub.items().size(), 2);
  EXPECT_EQ(hub.items()[1]->title, "P");
  EXPECT_FALSE(hub.items()[1]->image);
  EXPECT_EQ(hub.items()[0]->title, "Q");
}

TEST_F(PhoneCloudTest, SigningOutOrTurningOffForgetsThePosition) {
  struct Way {
    const char* name;
    std::function<void(bool on)> set;
  };
  const std::vector<Way> ways = {
      {"account", [this](bool on) { account.setToken(on ? std::optional<QString>("tok-1") : std::nullopt); }},
      {"setting", [this](bool on) { enabled = on; }},
  };
  cloud.start();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    script = {answer({{"last", 9}}), status(503)};
    const qsizetype before = server.requests().size();
    // In the second round the feed sleeps after the 503 that the empty script gave; waking it
    // fetches the answer with last 9.
    if (before > 0) sleepThenNext();
    awaitRequest(before + 2);
    EXPECT_EQ(lastTarget(), "/phone/feed?since=9&wait=25");
    // Asleep after the failure; off when it wakes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered(); }));
    ASSERT_EQ(timers.delays.back(), seconds(5));
    way.set(false);
    ft.advance(seconds(5));
    EXPECT_EQ(cloud.error(), std::nullopt);
    EXPECT_FALSE(cloud.connected());
    EXPECT_FALSE(cloud.last());
    // While off the feed only sleeps and checks again, so the clock can run on without a request.
    ft.advance(seconds(30));
    EXPECT_EQ(server.requests().size(), before + 2);  // nothing asked while off
    way.set(true);
    // Once on, it asks within 5 s, and for the latest state, because the old position 9 was
    // dropped.
    ft.advance(seconds(5));
    awaitRequest(before + 3);
    EXPECT_EQ(lastTarget(), "/phone/feed?latest=1");
  }
}

TEST_F(PhoneCloudTest, CommandsGoOnlyWhileSignedInAndNeverWithAnEmptyKey) {
  auto commands = [this] { return server.requestsFor(QStringLiteral("/phone/command")); };
  // The feed is not started here, so `script` serves the commands alone.
  script = {answer({{"ok", true}}), status(500)};
  // An empty key sends nothing and uses up no answer; k1 gets the first one.
  test::await(cloud.dismissOnPhone(QString()));
  EXPECT_TRUE(commands().isEmpty());
  test::await(cloud.dismissOnPhone(QStringLiteral("k1")));
  test::await(cloud.dismissAllOnPhone());  // a failing answer is ignored
  account.setToken(std::nullopt);
  test::await(cloud.dismissOnPhone(QStringLiteral("k2")));
  test::await(cloud.dismissAllOnPhone());
  ASSERT_EQ(commands().size(), 2);
  const auto one = commands()[0];
  EXPECT_EQ(one.method, "POST");
  EXPECT_EQ(one.header("authorization"), "Bearer tok-1");
  EXPECT_EQ(one.header("content-type"), "application/json");
  EXPECT_EQ(one.header("user-agent"), "MirelPindle/0.9.4");
  EXPECT_EQ(one.body, R"({"action":"dismiss","key":"k1"})");
  EXPECT_EQ(commands()[1].body, R"({"action":"dismissAll"})");
}

}  // namespace
