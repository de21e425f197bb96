/*
 * Exercises how the app state fetches calendar feeds: by direct request, by a refresh of all
 * sources, and from timers. Each test puts sources into a loaded state, points their addresses at
 * a loopback HTTP server and checks what a fetch leaves behind: events, lastSync, lastError, the
 * calendar's name and the requests the server saw. Two kinds of time are in play. Due times and
 * the answer limit follow the fixture's clock, which the tests move by hand, while network traffic
 * needs the real event loop to run. So timed tests first move the clock, then wait for the
 * traffic.
 */
#include "core/net/http_client.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/await.h"
#include "support/loopback_http_server.h"
#include "support/state_fixture.h"
#include "support/task_probe.h"

#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <mutex>

#include <gtest/gtest.h>

using namespace mp;
using test::LoopbackHttpServer;
using test::StateFixture;
using test::internals;
using test::quietly;
using test::seed;
using test::TaskProbe;

namespace {

// Builds a calendar with a single event, using the CRLF line ends that iCalendar asks for. An
// empty name leaves out the X-WR-CALNAME line altogether, which is how tests get a feed without a
// name. The arguments go in unescaped, so keep commas, semicolons and line breaks out of them.
QByteArray feed(const QByteArray& name, const QByteArray& uid, const QByteArray& title) {
  QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  if (!name.isEmpty()) text += "X-WR-CALNAME:" + name + "\r\n";
  text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20261217T100000Z\r\nDTEND:20261217T110000Z\r\nSUMMARY:" + title +
          "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  return text;
}

class CalendarSync : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lets the client accept the loopback server over TLS, which the webcal test depends on.
    f.http.trustCertificates(LoopbackHttpServer::testCa());
    f.putDocument("alertstate", Json{{"fired", Json::object()}});
    state = &f.load();
  }

  // Fields such as lastSync or refreshMinutes can be preset through base, but name, kind and url
  // are always overwritten. The source is appended to the list directly instead of through
  // upsertSource, so tests that need its timers arm them or start the state themselves. The
  // returned pointer is the very object in the list, which lets a test read what a fetch writes
  // and change fields afterwards.
  CalendarSourcePtr addSource(const QString& name, const QString& url, CalendarSource base = {}) {
    base.name = name;
    base.kind = CalendarKind::ics;
    base.url = url;
    auto source = std::make_shared<CalendarSource>(std::move(base));
    seed(*state, Collection::sources, [&](StateData& data) { data.sources.append(source); }, quietly);
    return source;
  }

  std::optional<QString> sync(const CalendarSourcePtr& source, bool fresh = false) {
    return test::await(state->syncSource(source, fresh));
  }

  // Matches by id and not by object, so a copy of a source with a changed address finds the same
  // events as the original.
  QStringList titlesOf(const CalendarSourcePtr& source) const {
    QStringList titles;
    for (const CalendarEventPtr& e : state->events())
      if (e->sourceId == source->id) titles.append(e->title);
    return titles;
  }

  // Runs the event loop until the timed fetch of `source` has stored its result.
  bool waitForFetchOf(const CalendarSourcePtr& source, Time since) {
    // A stored error ends the wait as well, even one left from before, so true does not prove
    // success. A lastSync equal to since also counts: if the source was already stamped at that
    // moment of the test clock, this returns at once without waiting for anything.
    return QTest::qWaitFor([&] { return (source->lastSync && *source->lastSync >= since) || source->lastError; });
  }

  StateFixture f;
  // Points into f, so it must not be used once f.state has been reset.
  AppState* state = nullptr;
  LoopbackHttpServer server;
};

TEST_F(CalendarSync, FetchReplacesTheSourcesEventsAndStampsIt) {
  server.route("/team.ics", {.body = feed("", "a", "Standup")});
  const CalendarSourcePtr team = addSource("Team", server.url("/team.ics").toString());
  const CalendarSourcePtr other = addSource("Other", server.url("/other.ics").toString());
  // The old event must vanish, the other source's event must survive, and the seeded error must be
  // cleared by the successful fetch.
  seed(*state, Collection::events | Collection::sources, [&](StateData& data) {
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.sourceId = team->id, .title = "Old"}));
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.sourceId = other->id, .title = "Kept"}));
    team->lastError = "HTTP 500";
  }, quietly);
  f.notifications = 0;

  EXPECT_EQ(sync(team), std::nullopt);
  EXPECT_EQ(titlesOf(team), QStringList{"Standup"});
  EXPECT_EQ(titlesOf(other), QStringList{"Kept"});
  // Exact equality works because the test clock stands still unless a test moves it.
  EXPECT_EQ(team->lastSync, now());
  EXPECT_EQ(team->lastError, std::nullopt);
  EXPECT_EQ(f.notifications, 1);
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].header("User-Agent"), "MirelPindle/0.1");
  f.flush();
  // "Standup" and "Kept": the old event is gone from the stored document too, not just from
  // memory.
  EXPECT_EQ(f.document("events").size(), 2u);
  EXPECT_EQ(f.document("sources").size(), 3u);  // "local" too
}

// Records the threads that ask for the time, answering with another clock's.
class ThreadRecordingClock final : public Clock {
 public:
  // Installing returns the clock that was active before, and the destructor puts it back.
  // Instances must therefore end in the reverse order of their creation, and the inner clock must
  // outlive this one.
  explicit ThreadRecordingClock(const Clock& inner) : _inner(inner), _previous(Clock::install(this)) {}
  ~ThreadRecordingClock() override { Clock::install(_previous); }
  Time now() const override {
    // The time is asked for from more than one thread, so the set needs the lock. Both are mutable
    // because now() is const.
    const std::lock_guard lock(_mutex);
    _threads.insert(QThread::currentThread());
    return _inner.now();
  }
  QSet<QThread*> threads() const {
    const std::lock_guard lock(_mutex);
    return _threads;
  }

 private:
  const Clock& _inner;
  Clock* _previous;
  mutable std::mutex _mutex;
  mutable QSet<QThread*> _threads;
};

TEST_F(CalendarSync, TheFeedIsReadOffTheUiThread) {
  server.route("/team.ics", {.body = feed("", "a", "Standup")});
  const CalendarSourcePtr team = addSource("Team", server.url("/team.ics").toString());
  // Installed only after the source is set up, so just the fetch and what follows it are recorded.
  const ThreadRecordingClock clock(f.time);
  EXPECT_EQ(sync(team), std::nullopt);
  EXPECT_EQ(titlesOf(team), QStringList{"Standup"});
  // Reading stamps each event with the time: that happened on another thread.
  QSet<QThread*> readers = clock.threads();
  // The test's own thread may ask for the time as well, so it is taken out first. Exactly one
  // other thread must remain.
  readers.remove(QThread::currentThread());
  EXPECT_EQ(readers.size(), 1);
}

TEST_F(CalendarSync, AFetchWhoseAnswerComesAfterTheStateIsGoneTouchesNothingOfIt) {
  server.route("/a.ics", {.body = feed("", "a", "A"), .hold = true});
  const CalendarSourcePtr source = addSource("Team", server.url("/a.ics").toString());
  // The held answer keeps the first fetch open while the second call waits on it, so destroying
  // the state has to end both a running fetch and a waiting one.
  TaskProbe<std::optional<QString>> first(state->syncSource(source));
  TaskProbe<std::optional<QString>> waiting(state->syncSource(source));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  // Cleared before the state is destroyed so that no dangling pointer stays in the fixture.
  state = nullptr;
  f.state.reset();
  server.release();
  ASSERT_TRUE(first.wait());
  ASSERT_TRUE(waiting.wait());
  // Losing the state is not reported as an error. The source itself is still alive through the
  // test's own pointer, so an unset lastSync shows that the late answer was not applied.
  EXPECT_EQ(*first.value(), std::nullopt);
  EXPECT_FALSE(source->lastSync.has_value());
}

TEST_F(CalendarSync, OneFetchOfASourceRunsAtATime) {
  server.route("/a.ics", {.body = feed("", "a", "A"), .hold = true});
  server.route("/b.ics", {.body = feed("", "b", "B")});
  const CalendarSourcePtr source = addSource("Team", server.url("/a.ics").toString());
  TaskProbe<std::optional<QString>> first(state->syncSource(source));
  TaskProbe<std::optional<QString>> again(state->syncSource(source, /*fresh=*/true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  // The second asks nothing of the server: it waits for the first.
  EXPECT_FALSE(QTest::qWaitFor([&] { return again.done() || server.requests().size() > 1; }, 200));
  server.release();
  ASSERT_TRUE(first.wait());
  ASSERT_TRUE(again.wait());
  EXPECT_EQ(*first.value(), std::nullopt);
  EXPECT_EQ(*again.value(), std::nullopt);
  EXPECT_EQ(titlesOf(source), QStringList{"A"});
  // One request served both callers, and both got its result.
  EXPECT_EQ(server.requests().size(), 1);

  // Given another address meanwhile: fetched once the running fetch has ended.
  TaskProbe<std::optional<QString>> old(state->syncSource(source));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  // The copy keeps the id, so the state sees the same source with a new address. That is why its
  // fetch has to queue behind the one still held for the old address.
  auto moved = std::make_shared<CalendarSource>(*source);
  moved->url = server.url("/b.ics").toString();
  state->upsertSource(moved);
  TaskProbe<std::optional<QString>> next(state->syncSource(moved));
  EXPECT_FALSE(QTest::qWaitFor([&] { return next.done() || !server.requestsFor("/b.ics").isEmpty(); }, 200));
  server.release();
  ASSERT_TRUE(next.wait());
  EXPECT_EQ(*next.value(), std::nullopt);
  EXPECT_EQ(titlesOf(moved), QStringList{"B"});
  // No wait is needed here: the fetch of the new address starts only after the old one has ended.
  // The old caller gets no error, and "A" does not remain among the events.
  ASSERT_TRUE(old.done());
  EXPECT_EQ(*old.value(), std::nullopt);
}

TEST_F(CalendarSync, AWebcalAddressIsFetchedOverHttps) {
  LoopbackHttpServer secure(LoopbackHttpServer::Tls::on);
  secure.route("/cal.ics", {.body = feed("", "a", "Standup")});
  // The spaces around the address must be trimmed and webcal turned into https. The server speaks
  // TLS, so a plain HTTP request would not get the feed.
  const CalendarSourcePtr source =
      addSource("Team", QStringLiteral(" webcal://127.0.0.1:%1/cal.ics ").arg(secure.port()));
  EXPECT_EQ(sync(source), std::nullopt);
  EXPECT_EQ(titlesOf(source), QStringList{"Standup"});
  EXPECT_EQ(secure.requests().size(), 1);
}

TEST_F(CalendarSync, FreshIsAskedOnlyOfBridgeFeedsOnAFullRefresh) {
  server.route("/calendar/feed/tok", {.body = feed("", "a", "Standup")});
  server.route("/plain.ics", {.body = feed("", "b", "Gym")});
  const CalendarSourcePtr bridge = addSource("Google", server.url("/calendar/feed/tok?tz=UTC").toString());
  const CalendarSourcePtr plain = addSource("Gym", server.url("/plain.ics").toString());

  EXPECT_EQ(test::await(state->refreshCalendars()), QStringList{});
  // The address already has a query, so the extra parameter is joined with "&" and the existing
  // one stays in place.
  EXPECT_EQ(server.requestsFor("/calendar/feed/tok").last().target, "/calendar/feed/tok?tz=UTC&fresh=1");
  EXPECT_EQ(server.requestsFor("/plain.ics").last().target, "/plain.ics");

  // Alone (the calendar dialogs) and from the timers: never fresh.
  sync(bridge);
  EXPECT_EQ(server.requestsFor("/calendar/feed/tok").last().target, "/calendar/feed/tok?tz=UTC");
  // Needed twice over. A source that was just fetched would not be due within the 10 seconds
  // below, and since the clock has not moved, its old stamp would equal armed and end the wait
  // before the timed fetch had happened.
  bridge->lastSync.reset();
  const Time armed = now();
  internals(*state).armSync(bridge);
  f.time.advance(seconds(10));
  ASSERT_TRUE(waitForFetchOf(bridge, armed));
  // One request each from the full refresh, the single sync and the timer.
  EXPECT_EQ(server.requestsFor("/calendar/feed/tok").size(), 3);
  EXPECT_EQ(server.requestsFor("/calendar/feed/tok").last().target, "/calendar/feed/tok?tz=UTC");
  EXPECT_EQ(titlesOf(plain), QStringList{"Gym"});
}

TEST_F(CalendarSync, AFailureKeepsTheEventsAndStoresItsSentence) {
  server.route("/cal.ics", {.body = feed("", "a", "Standup")});
  const CalendarSourcePtr source = addSource("Team", server.url("/cal.ics").toString());
  ASSERT_EQ(sync(source), std::nullopt);
  const std::optional<Time> fetched = source->lastSync;
  // Moves the clock away from the first fetch, so a failure that wrongly stamped lastSync would
  // show up as a different time.
  f.time.advance(minutes(30));

  struct Case {
    const char* name;
    LoopbackHttpServer::Response response;
    QString sentence;
  };
  // The first body contains the calendar marker on purpose: the status decides before the content
  // does. The second is a web page where a feed was expected, which must be refused by its
  // content.
  const std::vector<Case> cases{
      {"404", {.status = 404, .body = "BEGIN:VCALENDAR in an error page"}, "HTTP 404"},
      {"HTML page", {.headers = {{"Content-Type", "text/html"}}, .body = "<html><body>Sign in</body></html>"},
       "Not an iCalendar (.ics) feed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("/cal.ics", c.response);
    f.notifications = 0;
    EXPECT_EQ(sync(source), c.sentence);
    EXPECT_EQ(source->lastError, c.sentence);
    EXPECT_EQ(source->lastSync, fetched);
    EXPECT_EQ(titlesOf(source), QStringList{"Standup"});
    EXPECT_EQ(f.notifications, 1);
    f.flush();
    // Index 1, because the built-in "local" source comes first in the document.
    EXPECT_EQ(f.document("sources")[1]["lastError"], toUtf8(c.sentence));
  }
}

TEST_F(CalendarSync, ANewCalendarTakesTheFeedsName) {
  server.route("/named.ics", {.body = feed("Family", "a", "Dinner")});
  server.route("/unnamed.ics", {.body = feed("", "a", "Dinner")});
  struct Case {
    QString name;
    const char* path;
    QString after;
  };
  // An empty name and the placeholder "New calendar" give way to the feed's name. A name the user
  // chose stays, and a feed without a name leaves the placeholder as it is.
  for (const Case& c : {Case{"New calendar", "/named.ics", "Family"}, Case{"", "/named.ics", "Family"},
                        Case{"Ours", "/named.ics", "Ours"}, Case{"New calendar", "/unnamed.ics", "New calendar"}}) {
    SCOPED_TRACE(qPrintable(c.name + c.path));
    const CalendarSourcePtr source = addSource(c.name, server.url(c.path).toString());
    EXPECT_EQ(sync(source), std::nullopt);
    EXPECT_EQ(source->name, c.after);
  }
}

TEST_F(CalendarSync, RefreshingAllReportsOneLinePerFailure) {
  server.route("/a.ics", {.body = feed("", "a", "A")});
  server.route("/c.ics", {.body = feed("", "c", "C")});
  server.route("/b.ics", {.status = 500});
  const CalendarSourcePtr a = addSource("Work", server.url("/a.ics").toString());
  addSource("Broken", server.url("/b.ics").toString());
  const CalendarSourcePtr c = addSource("Home", server.url("/c.ics").toString());
  // A disabled source and one without an address are skipped silently: they add no line to the
  // result. Switching it off after adding works because the list holds this same object.
  addSource("Off", server.url("/off.ics").toString())->enabled = false;
  addSource("No address", "");

  // The failing source sits between two good ones, so this also shows that one failure does not
  // keep the others from being fetched.
  EXPECT_EQ(test::await(state->refreshCalendars()), QStringList{"Broken: HTTP 500"});
  EXPECT_EQ(titlesOf(a), QStringList{"A"});
  EXPECT_EQ(titlesOf(c), QStringList{"C"});
  EXPECT_TRUE(server.requestsFor("/off.ics").isEmpty());
}

TEST_F(CalendarSync, RefreshingAllFetchesSideBySide) {
  server.route("/a.ics", {.body = feed("", "a", "A"), .hold = true});
  server.route("/b.ics", {.body = feed("", "b", "B"), .hold = true});
  addSource("A", server.url("/a.ics").toString());
  addSource("B", server.url("/b.ics").toString());
  TaskProbe<QStringList> refresh(state->refreshCalendars());
  // Both requests arrive while neither has been answered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 2; }));
  server.release();
  ASSERT_TRUE(refresh.wait());
  EXPECT_EQ(refresh.value(), QStringList{});
}

TEST_F(CalendarSync, FirstFetchesAreStaggeredAndRefreshesFollowTheirPeriod) {
  server.route("/a.ics", {.body = feed("", "a", "A")});
  server.route("/b.ics", {.body = feed("", "b", "B")});
  // "local" is at position 0, the fresh source at 1 and the never-fetched one at 2.
  const CalendarSourcePtr recent =
      addSource("Recent", server.url("/a.ics").toString(), {.lastSync = now() - minutes(10)});
  const CalendarSourcePtr never = addSource("Never", server.url("/b.ics").toString(), {.refreshMinutes = 1});
  const Time armed = now();
  state->start();

  // One millisecond short of the 7 seconds at which the source at position 2 is first fetched. The
  // empty wait gives the event loop a turn, so that a request sent too early could surface.
  f.time.advance(milliseconds(6999));
  QTest::qWait(0);
  EXPECT_TRUE(server.requests().isEmpty());
  f.time.advance(milliseconds(1));
  ASSERT_TRUE(waitForFetchOf(never, armed));
  EXPECT_EQ(server.requestsFor("/b.ics").size(), 1);
  EXPECT_TRUE(server.requestsFor("/a.ics").isEmpty());  // fetched 10 minutes ago, due every 30

  // A refresh period of 1 minute counts as 5.
  f.time.advanceTo(armed + minutes(5) - seconds(1));
  EXPECT_EQ(server.requestsFor("/b.ics").size(), 1);
  // The period runs from start() and not from the first fetch: fetched at 7 seconds, the source is
  // due again at 5 minutes sharp, not at 5 minutes and 7 seconds.
  f.time.advanceTo(armed + minutes(5));
  ASSERT_TRUE(waitForFetchOf(never, armed + minutes(5)));
  EXPECT_EQ(server.requestsFor("/b.ics").size(), 2);
  f.time.advanceTo(armed + minutes(30));
  ASSERT_TRUE(waitForFetchOf(recent, armed + minutes(30)));
  ASSERT_TRUE(waitForFetchOf(never, armed + minutes(30)));
  EXPECT_EQ(server.requestsFor("/a.ics").size(), 1);
  // One fetch at 7 seconds, one at 5 minutes, then five more at 10, 15, 20, 25 and 30 minutes. The
  // single jump of the clock must not merge the periods it passes.
  EXPECT_EQ(server.requestsFor("/b.ics").size(), 7);
}

TEST_F(CalendarSync, DisabledOrDeletedSourcesKeepNoTimers) {
  const CalendarSourcePtr source = addSource("Team", server.url("/a.ics").toString());
  // Armed by hand because addSource bypasses the state's own bookkeeping. From here on,
  // upsertSource and deleteSource must keep the timers in step with the source.
  internals(*state).armSync(source);
  EXPECT_TRUE(internals(*state).sourceTimers().contains(source->id));
  source->enabled = false;
  state->upsertSource(source);
  EXPECT_FALSE(internals(*state).sourceTimers().contains(source->id));
  source->enabled = true;
  state->upsertSource(source);
  EXPECT_TRUE(internals(*state).sourceTimers().contains(source->id));
  state->deleteSource(source);
  EXPECT_FALSE(internals(*state).sourceTimers().contains(source->id));
  // Far beyond both the first delay and the usual 30 minute period, so a timer left behind would
  // have fired.
  f.time.advance(hours(1));
  QTest::qWait(0);
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CalendarSync, AnAnswerForASourceDeletedOrMovedMeanwhileIsDropped) {
  server.route("/a.ics", {.body = feed("", "a", "A"), .hold = true});
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted" : "moved");
    const CalendarSourcePtr source = addSource("Team", server.url("/a.ics").toString());
    TaskProbe<std::optional<QString>> fetch(state->syncSource(source));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
    if (deleted) {
      state->deleteSource(source);
    } else {
      // Changing a copy leaves the object the fetch started with untouched, so the state has to
      // notice the move by comparing with what is now in its list.
      auto moved = std::make_shared<CalendarSource>(*source);
      moved->url = server.url("/elsewhere.ics").toString();
      state->upsertSource(moved);
    }
    server.release();
    ASSERT_TRUE(fetch.wait());
    ASSERT_TRUE(fetch.value());
    // A dropped answer is not a failure: the caller gets no error, and neither a stamp nor an
    // error is written to the source.
    EXPECT_EQ(*fetch.value(), std::nullopt);
    EXPECT_TRUE(titlesOf(source).isEmpty());
    EXPECT_FALSE(source->lastSync);
    EXPECT_FALSE(source->lastError);
  }
}

TEST_F(CalendarSync, AddressesThatAreNotWebAddressesAreRefused) {
  // Two addresses with other schemes and one text with no scheme at all: each gets the same
  // sentence, both returned and stored.
  for (const char* url : {"file:///etc/hosts", "ftp://127.0.0.1/cal.ics", "not a calendar address"}) {
    SCOPED_TRACE(url);
    const CalendarSourcePtr source = addSource("Team", url);
    EXPECT_EQ(sync(source), "Only web addresses (http or https) can be fetched.");
    EXPECT_EQ(source->lastError, "Only web addresses (http or https) can be fetched.");
    EXPECT_TRUE(titlesOf(source).isEmpty());
  }
}

TEST_F(CalendarSync, NetworkFailuresNeverRevealTheAddress) {
  // Listening on port 0 yields a free port. Once closed, nothing answers there, so the connection
  // fails without any outside network.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  const CalendarSourcePtr source =
      addSource("Team", QStringLiteral("http://127.0.0.1:%1/calendar/feed/s3cr3t-token").arg(port));
  const std::optional<QString> error = sync(source, /*fresh=*/true);
  ASSERT_TRUE(error);
  // The path of a feed address can act as its password, and network error texts often quote the
  // address. Neither the token nor the host may reach the sentence, which is also stored in the
  // source.
  EXPECT_FALSE(error->contains("s3cr3t")) << qPrintable(*error);
  EXPECT_FALSE(error->contains("127.0.0.1")) << qPrintable(*error);
  EXPECT_EQ(source->lastError, error);
}

TEST_F(CalendarSync, TheWholeAnswerMustArriveWithin25Seconds) {
  server.route("/slow.ics", {.body = feed("", "a", "A"), .stallAfter = 20});
  const CalendarSourcePtr source = addSource("Team", server.url("/slow.ics").toString());
  TaskProbe<std::optional<QString>> fetch(state->syncSource(source));
  // The clock may move only once the request has reached the server; otherwise the time limit
  // might not be running yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }));
  f.time.advance(seconds(24));
  QTest::qWait(0);
  EXPECT_FALSE(fetch.done());
  // 24 + 1 seconds reaches the limit exactly. The server has begun its answer and then stalled, so
  // a partial answer does not extend the time allowed.
  f.time.advance(seconds(1));
  ASSERT_TRUE(fetch.wait());
  ASSERT_TRUE(fetch.value());
  EXPECT_EQ(*fetch.value(), "The server took too long to answer.");
}

TEST_F(CalendarSync, SourcesOfOtherKindsAreLeftAlone) {
  const CalendarSourcePtr local = state->sourceById("local");
  // With a fetchable address in place, only the source's kind can be what stops the request.
  seed(*state, Collection::sources, [&](StateData&) { local->url = server.url("/x.ics").toString(); }, quietly);
  EXPECT_EQ(sync(local), std::nullopt);
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_FALSE(local->lastSync);
}

}  // namespace

TEST_F(CalendarSync, ASourceNotInTheListKeepsItsAnswer) {
  // An address checked before it is saved: its failure is reported, its events kept.
  auto unsaved = std::make_shared<CalendarSource>(
      CalendarSource{.name = "New calendar", .kind = CalendarKind::ics, .url = server.url("/missing.ics").toString()});
  // No route exists for this path yet, so the server answers 404.
  EXPECT_EQ(sync(unsaved), QString("HTTP 404"));
  EXPECT_EQ(unsaved->lastError, QString("HTTP 404"));

  server.route("/club.ics", {.body = feed("Club", "c", "Meeting")});
  unsaved->url = server.url("/club.ics").toString();
  EXPECT_EQ(sync(unsaved), std::nullopt);
  EXPECT_EQ(unsaved->lastError, std::nullopt);
  EXPECT_EQ(unsaved->lastSync, now());
  EXPECT_EQ(unsaved->name, "Club");
  // Events are stored under the id of a source that was never in the list. This differs from a
  // source deleted during its fetch, whose answer is dropped, so absence from the list alone must
  // not discard an answer.
  EXPECT_EQ(titlesOf(unsaved), QStringList{"Meeting"});
}
