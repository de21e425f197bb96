// test-zones: Europe/Berlin <-0330>3:30
#include "core/google_calendars/google_calendars_api.h"

#include "core/calendar/calendar_feed.h"

#include "core/net/http_client.h"
#include "support/fake_time.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/task_probe.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::LoopbackHttpServer;
using mp::test::TaskProbe;

namespace {

// Gives each test a local HTTP server with scripted answers and a client to reach it. The helpers
// run a task to its end and return either its value or its error text, so a test states which of
// the two it expects.
class GoogleCalendarsApiTest : public ::testing::Test {
 protected:
  GoogleCalendarsApi api() { return GoogleCalendarsApi(server.url("").toString(), "tok-1", client); }

  // Waits for a task that should succeed. A time-out or an error fails the test, and a default
  // value is returned so the remaining checks still run.
  template <typename T>
  T value(QCoro::Task<T> task) {
    TaskProbe<T> probe(std::move(task));
    EXPECT_TRUE(probe.wait());
    // The error is read only when the check fails, that is, when there is one.
    EXPECT_FALSE(probe.error()) << *probe.error();
    return probe.value().value_or(T{});
  }
  void ok(QCoro::Task<> task) { value(wrap(std::move(task))); }
  // Turns a task without a result into one that yields true, so value() can wait for it too. If
  // the inner task throws, the true is never reached and the error comes through as usual.
  static QCoro::Task<bool> wrap(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
  }
  // The counterpart for tasks that should fail. If no error was raised it returns an empty text,
  // which none of the expected sentences match.
  template <typename T>
  std::string failure(QCoro::Task<T> task) {
    TaskProbe<T> probe(std::move(task));
    EXPECT_TRUE(probe.wait());
    EXPECT_FALSE(probe.value());
    return probe.error().value_or("");
  }
  Json bodyOf(int i) const { return parseJson(server.requests().at(i).body); }

  HttpClient client;
  LoopbackHttpServer server;
};

TEST_F(GoogleCalendarsApiTest, SendsTheSixCallsAsTheBridgeExpects) {
  server.route("/calendar/google/calendars", {.body = R"({"accounts": [], "calendars": []})"});
  server.route("/calendar/google/connect", {.body = R"({"url": "https://accounts.example/link"})"});
  server.route("/calendar/google/feed", {.body = R"({"url": "https://sync.example/calendar/feed/abc"})"});
  server.route("/calendar/google/disconnect", {.body = "{}"});
  server.route("/calendar/google/event", {.body = R"({"id": "g-77"})"});
  server.route("/calendar/google/event/delete", {.body = "{}"});

  auto a = api();
  value(a.list());
  EXPECT_EQ(value(a.connectUrl()), "https://accounts.example/link");
  EXPECT_EQ(value(a.feed({.account = 3, .id = "cal@group", .name = "Family"})),
            "https://sync.example/calendar/feed/abc");
  ok(a.disconnect({.id = 3}));
  // All-day events run from local midnight to local midnight.
  const Time may1 = Time::fromLocal(2025, 5, 1), may2 = Time::fromLocal(2025, 5, 2);
  EXPECT_EQ(value(a.saveEvent({.allDay = true, .description = "d", .end = may2, .feed = "F", .location = "L",
                               .start = may1, .title = "Picnic"})),
            std::optional<QString>("g-77"));
  // Saving with an id changes an existing event. It uses the same address as creating one, and
  // only the body tells them apart.
  value(a.saveEvent({.end = may2, .feed = "F", .id = "g-77", .start = may1, .title = "T"}));
  ok(a.deleteEvent("F", "g-77"));

  const auto& requests = server.requests();
  // Six kinds of call make seven requests, because an event is saved twice.
  ASSERT_EQ(requests.size(), 7);
  const std::pair<const char*, const char*> expected[] = {
      {"GET", "/calendar/google/calendars"},  {"POST", "/calendar/google/connect"},
      {"POST", "/calendar/google/feed"},      {"POST", "/calendar/google/disconnect"},
      {"POST", "/calendar/google/event"},     {"POST", "/calendar/google/event"},
      {"POST", "/calendar/google/event/delete"}};
  for (int i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, expected[i].first);
    EXPECT_EQ(requests[i].target, expected[i].second);
    EXPECT_EQ(requests[i].header("authorization"), QByteArray("Bearer tok-1"));
    // Sent on the GET as well, although it has no body.
    EXPECT_EQ(requests[i].header("content-type"), QByteArray("application/json"));
    EXPECT_FALSE(requests[i].header("user-agent").value_or("").contains("MirelPindle/"));
  }
  // Connecting has nothing to say but still sends an empty JSON object.
  EXPECT_EQ(requests[1].body, "{}");
  EXPECT_EQ(requests[2].body, R"({"account":3,"calendar":"cal@group","name":"Family"})");
  EXPECT_EQ(requests[3].body, R"({"account":3})");
  // Compared as exact text, so the order of the keys counts too. All-day times are sent as bare
  // dates, with the end given as it was passed in.
  EXPECT_EQ(requests[4].body,
            R"({"feed":"F","title":"Picnic","allDay":true,"start":"2025-05-01","end":"2025-05-02","location":"L","description":"d"})");
  EXPECT_EQ(bodyOf(5)["id"], "g-77");
  // The id must come directly after the feed, which also shows that Json keeps keys in the order
  // they were added.
  EXPECT_EQ(bodyOf(5).begin().key(), "feed");
  EXPECT_EQ(std::next(bodyOf(5).begin()).key(), "id");
  EXPECT_EQ(requests[6].body, R"({"feed":"F","id":"g-77"})");
}

TEST_F(GoogleCalendarsApiTest, ReadsTheListing) {
  // The stray 7 and "skip" are not objects. They are passed over without spoiling the entries
  // around them.
  server.route("/calendar/google/calendars", {.body = R"({
    "accounts": [{"id": 1, "email": "ann@example.com", "canEdit": true}, 7, {"id": 2, "error": "Token expired"}],
    "calendars": [{"account": 1, "id": "primary@x", "name": "Ann", "color": "#1A2B3C", "primary": true,
                   "canEdit": true, "feed": "https://s/calendar/feed/1"},
                  "skip", {"account": 2, "id": "shared@x", "shared": true, "color": "#abc"}]})"});
  const auto list = value(api().list());
  ASSERT_EQ(list.accounts.size(), 2);
  EXPECT_EQ(list.accounts[0].email, "ann@example.com");
  EXPECT_TRUE(list.accounts[0].canEdit);
  // An account can carry an error instead of an e-mail address and is still listed.
  EXPECT_EQ(list.accounts[1].error, std::optional<QString>("Token expired"));
  ASSERT_EQ(list.calendars.size(), 2);
  // Colours are stored as alpha, red, green, blue: "#1A2B3C" gains an opaque FF in front.
  EXPECT_EQ(list.calendars[0].color, 0xFF1A2B3Cu);
  EXPECT_TRUE(list.calendars[0].primary);
  EXPECT_EQ(list.calendars[0].feed, std::optional<QString>("https://s/calendar/feed/1"));
  EXPECT_EQ(list.calendars[1].name, "shared@x") << "named by its id";
  // The three-digit "#abc" is not expanded; it gets the standard colour.
  EXPECT_EQ(list.calendars[1].color, 0xFF4DABF7u);
  EXPECT_TRUE(list.calendars[1].shared);
  // No feed in the answer stays "no value" rather than an empty address.
  EXPECT_EQ(list.calendars[1].feed, std::nullopt);
}

TEST_F(GoogleCalendarsApiTest, FailuresBecomeSentences) {
  struct Case {
    LoopbackHttpServer::Response response;
    std::string sentence;
  };
  // A 401 always asks for a new sign-in, even if the body has its own error. Other failures show
  // the body's "error" text if there is one, and otherwise the status number. Rows without a
  // status are successful answers whose content has the wrong shape.
  const Case cases[] = {
      {{.status = 401, .body = R"({"error": "bad token"})"}, "Sign in again (Settings, Account & sync)."},
      {{.status = 500, .body = "<html>oops</html>"}, "The sync service said 500. Try again."},
      {{.status = 501, .body = R"({"error": "Google calendars are not connected on this server."})"},
       "Google calendars are not connected on this server."},
      {{.status = 403, .body = R"({"detail": "no"})"}, "The sync service said 403. Try again."},
      {{.body = "[1, 2]"}, "The sync service sent an answer that can't be read."},
      {{.body = R"({"accounts": [{"id": "7"}]})"}, "The sync service sent a calendar entry without a numeric \"id\"."},
      {{.body = R"({"calendars": [{"account": 1, "feed": 5}]})"},
       "The sync service sent a calendar entry whose \"feed\" is not a text."},
  };
  for (const auto& c : cases) {
    // Setting the route again replaces the previous row's answer.
    server.route("/calendar/google/calendars", c.response);
    EXPECT_EQ(failure(api().list()), c.sentence) << c.response.body.toStdString();
  }
  server.route("/calendar/google/event", {.body = R"({"id": 5})"});
  // A numeric id is refused, not converted, since later calls send the id back as text.
  EXPECT_EQ(failure(api().saveEvent({.feed = "F"})), "The sync service sent a \"id\" that is not a text.");
}

TEST_F(GoogleCalendarsApiTest, OnlyWebAddressesAreTakenFromTheBridge) {
  // https is accepted for any host, plain http only for this machine. Other schemes and an empty
  // address are refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://accounts.example/link", true},   {"http://127.0.0.1:9/calendar/feed/x", true},
      {"http://example.com/calendar/feed/x", false}, {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},             {"", false}};
  for (const auto& [url, usable] : cases) {
    server.route("/calendar/google/connect", {.body = QByteArray(R"({"url": ")") + url + "\"}"});
    if (usable)
      EXPECT_EQ(value(api().connectUrl()), QString(url));
    else
      EXPECT_EQ(failure(api().connectUrl()), "The sync service sent an address that can't be used.") << url;
  }
}

TEST_F(GoogleCalendarsApiTest, AHeldAnswerEndsWithTheClientsTimeOut) {
  // Must exist before the request starts, so that the client's time-out runs on this clock.
  test::FakeTime ft;
  server.route("/calendar/google/calendars", {.body = "{}", .hold = true});
  TaskProbe<GoogleCalendarList> probe(api().list());
  // Time may only move once the server holds the request; otherwise it could pass before the
  // time-out has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  // 44 seconds is still in time; the one second more below reaches the limit of 45.
  ft.advance(seconds(44));
  EXPECT_FALSE(probe.done());
  ft.advance(seconds(1));
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(probe.error(), "The server took too long to answer.");
}

TEST_F(GoogleCalendarsApiTest, NoTokenGoesInClearToAnotherHost) {
  // Plain http to a host other than this machine. The fixture's own server is local, which is why
  // the other tests can send their token.
  GoogleCalendarsApi far("http://sync.example", "tok", client);
  EXPECT_EQ(failure(far.list()), "A password or key is never sent over an unencrypted connection.");
}

TEST(GoogleCalendarHelpers, ColoursIdsAndFeeds) {
  // Six hex digits are needed and the "#" may be missing. "#0x1234" also has six characters, but a
  // number parser that accepts a 0x prefix would wrongly take it.
  const std::pair<const char*, quint32> colours[] = {
      {"#1A2B3C", 0xFF1A2B3C}, {"#abc", 0xFF4DABF7}, {"", 0xFF4DABF7}, {"#zzzzzz", 0xFF4DABF7},
      {"1a2b3c", 0xFF1A2B3C},  {"#0x1234", 0xFF4DABF7}};
  for (const auto& [text, colour] : colours) EXPECT_EQ(googleCalendarColor(text), colour) << text;

  // A calendar event's id is its source, a colon and the id from the feed. Google's part lies
  // between that colon and "@google.com", and an instance's suffix after it is ignored.
  EXPECT_EQ(googleEventId("src1:abc123@google.com", "src1"), std::optional<QString>("abc123"));
  EXPECT_EQ(googleEventId("src1:abc123@google.com:20250101", "src1"), std::optional<QString>("abc123"));
  // An event of another source is not matched, nor is an empty id or one without "@google.com" in
  // the next two lines.
  EXPECT_EQ(googleEventId("src2:abc123@google.com", "src1"), std::nullopt);
  EXPECT_EQ(googleEventId("src1:@google.com", "src1"), std::nullopt);
  EXPECT_EQ(googleEventId("src1:abc123", "src1"), std::nullopt);

  // The path decides, not the host.
  EXPECT_TRUE(isGoogleFeed("https://any.host/calendar/feed/xyz"));
  EXPECT_TRUE(isGoogleFeed("http://127.0.0.1:8080/calendar/feed/1"));
  EXPECT_FALSE(isGoogleFeed("https://example.com/cal.ics"));
}

TEST(GoogleCalendarHelpers, TimesInLocalTimeWithTheirOffset) {
  const Time t = Time::fromLocal(2025, 3, 9, 14, 5, 7);
  // The expected offset depends on the zone the test runs in. In any other zone only the last two
  // checks apply. In the second zone's notation the sign is reversed: 3:30 there means three and a
  // half hours behind UTC.
  const QByteArray tz = qgetenv("TZ");
  if (tz == "Europe/Berlin") {
    EXPECT_EQ(GoogleCalendarsApi::_iso(t), "2025-03-09T14:05:07+01:00");
  } else if (tz == "<-0330>3:30") {
    EXPECT_EQ(GoogleCalendarsApi::_iso(t), "2025-03-09T14:05:07-03:30");
  }
  EXPECT_EQ(GoogleCalendarsApi::_iso(t + milliseconds(999)), GoogleCalendarsApi::_iso(t)) << "no fraction";
  // A year below 1000 is written without leading zeros.
  EXPECT_EQ(GoogleCalendarsApi::_date(Time::fromLocal(987, 1, 2)), "987-01-02");
}

}  // namespace
