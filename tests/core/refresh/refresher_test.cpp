/*
 * Runs the refresher against real calendar downloads from a loopback server, with sync and mail
 * replaced by small fakes. Each test builds a Refresher from the parts it needs, starts
 * refreshEverything() through a task probe, and checks the problems returned and the state left
 * behind. Time comes from the fixture's fake clock, so the sixty-second limit is reached by
 * advancing it, while network answers still need the event loop to run.
 */
#include "core/refresh/refresher.h"

#include "core/net/http_client.h"
#include "core/records/calendar_source.h"
#include "core/refresh/refresh_sources.h"
#include "core/state/app_state.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/quiet_state.h"
#include "support/task_probe.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mp;
using test::LoopbackHttpServer;
using test::TaskProbe;

namespace {

// A calendar with a single one-hour event, enough for a download to succeed without a problem to
// report.
QByteArray feed() {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
         "DTSTART:20261217T100000Z\r\nDTEND:20261217T110000Z\r\nSUMMARY:Standup\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A sync whose rounds finish at once, with outcomes set by the test: signed out, a stored error,
// or an exception.
class FakeSync final : public SyncRefresh {
 public:
  bool in = true;
  std::optional<QString> error;
  int rounds = 0;
  bool throws = false;
  bool signedIn() const override { return in; }
  QCoro::Task<> syncNow() override {
    ++rounds;
    // syncNow() is a coroutine because of its co_return, so this exception is kept in the task and
    // comes out where the task is awaited, not at the call.
    if (throws) throw std::runtime_error("sync broke");
    co_return;
  }
  std::optional<QString> lastError() const override { return error; }
};

// A sync round that waits for the account server's answer.
class ServerSync final : public SyncRefresh {
 public:
  ServerSync(HttpClient& http, QUrl url) : _http(http), _url(std::move(url)) {}
  std::optional<QString> error;
  bool signedIn() const override { return true; }
  QCoro::Task<> syncNow() override {
    // The ten-minute deadline is far longer than the refresher's sixty seconds, so it is the
    // refresher that gives up first and the request stays open.
    auto sent = _http.send({.url = _url, .deadline = minutes(10)});
    const HttpResponse answer = co_await std::move(sent);
    error = QStringLiteral("late answer %1").arg(answer.status);
  }
  std::optional<QString> lastError() const override { return error; }

 private:
  HttpClient& _http;
  QUrl _url;
};

// Each check fails, to show what a refresh does with a mail failure. The co_return after the throw
// is never reached, but it makes the function a coroutine, so the failure travels in the task.
class FakeMail final : public MailRefresh {
 public:
  bool accounts = false;
  int checks = 0;
  bool hasAccounts() const override { return accounts; }
  QCoro::Task<> checkAll() override {
    ++checks;
    throw std::runtime_error("Could not reach the mail server.");
    co_return;
  }
};

class RefresherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loopback server presents a certificate from the test authority, which the client has to
    // trust before the first calendar is fetched.
    f.http.trustCertificates(LoopbackHttpServer::testCa());
    state = &test::loadQuiet(f);
  }
  CalendarSourcePtr addCalendar(const QString& name, const QString& path) {
    auto source = std::make_shared<CalendarSource>(
        CalendarSource{.name = name, .kind = CalendarKind::ics, .url = server.url(path).toString()});
    state->upsertSource(source);
    return source;
  }
  // Sync and mail are optional, and a null pointer leaves that part out. Fakes passed here must
  // outlive the refresher.
  Refresher make(SyncRefresh* sync = nullptr, MailRefresh* mail = nullptr) {
    return Refresher([s = state] { return s->refreshCalendars(); }, sync, mail);
  }
  // A run that ends with an exception has no value, so it yields "(failed)", which no test
  // expects, instead of an empty list that would look like success.
  QStringList run(Refresher& refresher) {
    TaskProbe<QStringList> probe(refresher.refreshEverything());
    EXPECT_TRUE(probe.wait());
    return probe.value().value_or(QStringList{"(failed)"});
  }

  test::StateFixture f;
  AppState* state = nullptr;
  LoopbackHttpServer server;
};

TEST_F(RefresherTest, SignedOutWithoutMailRefreshesTheCalendarsAlone) {
  server.route("/team.ics", {.body = feed()});
  addCalendar("Team", "/team.ics");
  FakeSync sync;
  sync.in = false;
  FakeMail mail;
  Refresher refresher = make(&sync, &mail);
  // The spy is attached before the run starts, or the change to true would be missed. Exactly two
  // changes are expected, true and then false.
  QSignalSpy flips(&refresher, &Refresher::refreshingChanged);
  EXPECT_EQ(run(refresher), QStringList{});
  EXPECT_EQ(server.requestsFor("/team.ics").size(), 1);
  EXPECT_EQ(sync.rounds, 0);
  EXPECT_EQ(mail.checks, 0);
  ASSERT_EQ(flips.size(), 2);
  EXPECT_TRUE(flips[0][0].toBool());
  EXPECT_FALSE(flips[1][0].toBool());
  EXPECT_FALSE(refresher.refreshing());
}

TEST_F(RefresherTest, EveryFailingCalendarIsOneSentence) {
  server.route("/a.ics", {.status = 500});
  server.route("/b.ics", {.status = 404});
  addCalendar("Work", "/a.ics");
  addCalendar("Family", "/b.ics");
  Refresher refresher = make();
  // One failing calendar does not stop the other, and the sentences follow the order in which the
  // calendars were added.
  const QStringList problems = run(refresher);
  ASSERT_EQ(problems.size(), 2);
  EXPECT_TRUE(problems[0].startsWith("Work: ")) << problems[0].toStdString();
  EXPECT_TRUE(problems[1].startsWith("Family: ")) << problems[1].toStdString();
  EXPECT_EQ(refresher.lastRefreshProblems(), problems);
}

TEST_F(RefresherTest, SyncProblemAndIgnoredMailFailure) {
  FakeSync sync;
  sync.error = QStringLiteral("The account server did not answer.");
  FakeMail mail;
  mail.accounts = true;
  Refresher refresher = make(&sync, &mail);
  // The mail check ran and threw, yet only the sync problem is listed.
  EXPECT_EQ(run(refresher), QStringList{"Sync: The account server did not answer."});
  EXPECT_EQ(sync.rounds, 1);
  EXPECT_EQ(mail.checks, 1);
}

TEST_F(RefresherTest, HeldResponseEndsTheWaitAfterSixtySeconds) {
  server.route("/sync", {.body = "{}", .hold = true});
  ServerSync sync(f.http, server.url("/sync"));
  Refresher refresher = make(&sync);
  TaskProbe<QStringList> probe(refresher.refreshEverything());
  // Waits until the server really holds the request before the clock moves, so the timeout is
  // tested with an answer outstanding.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() >= 1; }));
  EXPECT_TRUE(refresher.refreshing());

  // A second call during the run gives the previous run's problems at once.
  TaskProbe<QStringList> during(refresher.refreshEverything());
  ASSERT_TRUE(during.done());
  EXPECT_EQ(*during.value(), QStringList{});

  // After 59 seconds the run must still be waiting; one more second reaches the limit of 60.
  f.time.advance(seconds(59));
  EXPECT_FALSE(probe.done());
  f.time.advance(seconds(1));
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(*probe.value(), QStringList{Refresher::kTooLong});
  EXPECT_EQ(Refresher::kTooLong, "Some of it took too long; it carries on in the background.");
  EXPECT_FALSE(refresher.refreshing());

  // What arrives after the run ended is dropped.
  server.release();
  // Waits for the late answer to reach the sync. Without this, the next check could pass merely
  // because nothing had arrived yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sync.error.has_value(); }));
  EXPECT_EQ(refresher.lastRefreshProblems(), QStringList{Refresher::kTooLong});
}

// An exception from sync is passed on to the caller and not turned into a sentence. The refresher
// must still leave its refreshing state, or later calls would be answered as if a run were going
// on.
TEST_F(RefresherTest, AFailureThatEscapesEndsTheRunAndReachesTheCaller) {
  FakeSync sync;
  sync.throws = true;
  Refresher refresher = make(&sync);
  TaskProbe<QStringList> probe(refresher.refreshEverything());
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(probe.error(), "sync broke");
  EXPECT_FALSE(refresher.refreshing());
  EXPECT_EQ(refresher.lastRefreshProblems(), QStringList{});
}

}  // namespace
