#include "core/calendar/calendar_feed.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

struct FetchUrlCase {
  const char* url;
  bool fresh;
  const char* expected;
};

class CalendarFetchUrl : public ::testing::TestWithParam<FetchUrlCase> {};

TEST_P(CalendarFetchUrl, MapsTheStoredAddress) {
  const FetchUrlCase& c = GetParam();
  EXPECT_EQ(calendarFetchUrl(QString::fromUtf8(c.url), c.fresh).toString(QUrl::FullyEncoded),
            QString::fromUtf8(c.expected));
}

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
  EXPECT_FALSE(isGoogleFeed("https://acct.example/calendar/feeds/abc"));
}

}  // namespace
