/*
 * Checks the way from a stored calendar address to its events. The address cases need no network:
 * they cover what is trimmed, rewritten or added before a request. The fetch tests put a feed on a
 * loopback server, read it through the HTTP client and get back either the parsed events or the
 * sentence of the failure. They hold the rule that an incomplete feed is reported as a failure,
 * since reading it as an empty calendar would make events vanish, and that extreme feeds end in
 * bounded time.
 */
#include "core/calendar/calendar_feed.h"
#include "core/calendar/event_expansion.h"
#include "core/net/http_client.h"
#include "support/loopback_http_server.h"
#include "support/task_probe.h"

#include <QElapsedTimer>

#include <string>
#include <variant>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::LoopbackHttpServer;
using mp::test::TaskProbe;

namespace {

struct FetchUrlCase {
  const char* url;
  // Whether the caller asks for a newly built feed; it has an effect only on addresses with the
  // bridge's path.
  bool fresh;
  const char* expected;
};

class CalendarFetchUrl : public ::testing::TestWithParam<FetchUrlCase> {};

TEST_P(CalendarFetchUrl, MapsTheStoredAddress) {
  const FetchUrlCase& c = GetParam();
  // Compared in fully encoded form, so that "%2B" in a query must survive as written and cannot
  // turn into a plus sign.
  EXPECT_EQ(calendarFetchUrl(QString::fromUtf8(c.url), c.fresh).toString(QUrl::FullyEncoded),
            QString::fromUtf8(c.expected));
}

// An existing "fresh" is set to 1 in its place and repeats of it are dropped:
// "fresh&freshness=2&fresh=9" becomes "fresh=1&freshness=2". The whole name has to match, so
// "freshness" stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarFetchUrl,
    ::testing::Values(
        FetchUrlCase{"  https://cal.example/a.ics \n", false, "https://cal.example/a.ics"},
        FetchUrlCase{"webcal://cal.example/a.ics", false, "https://cal.example/a.ics"},
        // Only the lower-case prefix, as written, is rewritten.
        FetchUrlCase{"WEBCAL://cal.example/a.ics", false, "webcal://cal.example/a.ics"},
        // "fresh" only for bridge feeds, and only when asked.
        FetchUrlCase{"https://acct.example/calendar/feed/t0k?x=1", false, "https://acct.example/calendar/feed/t0k?x=1"},
        FetchUrlCase{"https://acct.example/calendar/feed/t0k", true, "https://acct.example/calendar/feed/t0k?fresh=1"},
        FetchUrlCase{"https://acct.example/calendar/feed/t0k?a=%2B1&fresh=0&b=2", true,
                     "https://acct.example/calendar/feed/t0k?a=%2B1&fresh=1&b=2"},
        FetchUrlCase{"https://acct.example/calendar/feed/t0k?fresh&freshness=2&fresh=9", true,
                     "https://acct.example/calendar/feed/t0k?fresh=1&freshness=2"},
        FetchUrlCase{"https://cal.example/a.ics", true, "https://cal.example/a.ics"}));

TEST(GoogleFeed, IsRecognisedByItsPath) {
  EXPECT_TRUE(isGoogleFeed("https://acct.example/calendar/feed/abc"));
  // The path segment must be exactly "feed"; a longer word that begins the same way is not enough.
  EXPECT_FALSE(isGoogleFeed("https://acct.example/calendar/feeds/abc"));
}

}  // namespace

namespace {

// The smallest complete feed used here, with one event. The broken feeds below are measured
// against it.
const QByteArray kWholeFeed =
    "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260501T090000Z\r\nSUMMARY:Kept\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

class FeedFetch : public ::testing::Test {
 protected:
  // The events read, or the failure's sentence.
  std::variant<IcsParseResult, std::string> fetch(const QString& path) {
    TaskProbe<IcsParseResult> probe(fetchCalendar(http, server.url(path).toString(), false, QStringLiteral("s")));
    // Waits up to a minute, which leaves room for the very large feed on a slow machine.
    EXPECT_TRUE(probe.wait(60'000));
    if (probe.value()) return *probe.value();
    // With neither a value nor an error the result is an empty string, which matches none of the
    // expected sentences.
    return probe.error().value_or("");
  }

  LoopbackHttpServer server;
  HttpClient http;
};

}  // namespace

TEST_F(FeedFetch, ACutOffFeedIsAFailureNotAnEmptyCalendar) {
  server.route("/whole.ics", {.body = kWholeFeed});
  const auto whole = fetch("/whole.ics");
  ASSERT_TRUE(std::holds_alternative<IcsParseResult>(whole));
  EXPECT_EQ(std::get<IcsParseResult>(whole).events.size(), 1);

  // A length that cannot be read, and the connection closed after the first line.
  server.route("/cut.ics", {.headers = {{"Content-Length", "lots"}}, .body = "BEGIN:VCALENDAR\r\n"});
  const auto cut = fetch("/cut.ics");
  ASSERT_TRUE(std::holds_alternative<std::string>(cut));
  // The beginning that did arrive must not be parsed, or it would pass for a calendar without
  // events.
  EXPECT_EQ(std::get<std::string>(cut), "The answer arrived incomplete.");

  // Complete as sent, but without its end.
  server.route("/open.ics", {.body = kWholeFeed.left(kWholeFeed.indexOf("END:VCALENDAR"))});
  // Here the transfer itself succeeds and the missing END:VCALENDAR gives the cut away, so the
  // event read before it is not kept either.
  const auto open = fetch("/open.ics");
  ASSERT_TRUE(std::holds_alternative<std::string>(open));
  EXPECT_EQ(std::get<std::string>(open), "Not an iCalendar (.ics) feed");
}

TEST_F(FeedFetch, HostileFeedsStayCheapToReadAndPlan) {
  // One line with 200,000 parameters, and an hourly event lasting from 1900
  // to 9999 that overlapped every window about a million times.
  QByteArray many = "X-PARAMS";
  for (int i = 0; i < 200'000; ++i) many += ";P" + QByteArray::number(i) + "=v";
  // The parameters and the ":x" after them form one single content line, so the cost of reading a
  // line must not grow steeply with their number.
  const QByteArray feed = "BEGIN:VCALENDAR\r\n" + many +
                          ":x\r\nBEGIN:VEVENT\r\nUID:forever\r\nDTSTART:19000101T000000Z\r\n"
                          "DTEND:99991231T000000Z\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  server.route("/hostile.ics", {.body = feed});
  QElapsedTimer timer;
  // Started before the fetch, so the limit covers both the reading and the expansion.
  timer.start();
  const auto read = fetch("/hostile.ics");
  ASSERT_TRUE(std::holds_alternative<IcsParseResult>(read));
  const auto& events = std::get<IcsParseResult>(read).events;
  ASSERT_EQ(events.size(), 1);
  const Time from = Time::fromLocal(2026, 5, 1);
  // A nine-day window lies wholly inside the event and must yield one entry, not one for each
  // hourly repeat.
  EXPECT_EQ(expandEvents(events, from, from + days(9)).size(), 1);
  EXPECT_LT(timer.elapsed(), 20'000);  // a bound far above the normal cost, not a speed check
}
