// A page of Google's event list read in one pass gives the feed that the page parsed as JSON
// gives, also for members of unexpected types, repeated members and bodies that are not a list.

#include "google_event_list.h"
#include "ics_feed.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;

// One answer body to be read both ways. The what text goes into SCOPED_TRACE, so a failed check
// names the page it came from.
struct PageCase {
  const char* what;
  std::string body;
};

// The feed of a page parsed whole, as the bridge read Google's answers before.
std::optional<std::string> feedOfParsedPage(const std::string& body, std::string* zone, std::string* token) {
  // With exceptions switched off, a body that doesn't parse comes back as a discarded value, which
  // is no object either. So broken text and valid JSON of another kind leave by the same return.
  Json page = Json::parse(body, nullptr, false);
  if (!page.is_object()) return std::nullopt;
  // A member that is missing or holds something other than a string counts as empty. The timeZone
  // 5 and the nextPageToken null of the second case therefore both give "".
  auto text = [&page](const char* name) {
    auto found = page.find(name);
    return found != page.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  *zone = text("timeZone");
  *token = text("nextPageToken");
  // Items of another type count as an empty list, so such a page still gives a feed, only one
  // without events. The contains check comes first because operator[] on a changeable object would
  // add a missing member.
  Json items = page.contains("items") && page["items"].is_array() ? page["items"] : Json::array();
  return mps::icsFeed(items, "Work", "Europe/Berlin");
}

// Longer than the 75 octets iCalendar allows in one line, and with characters of more than one
// byte, so both readings have to agree on long non-ASCII text too.
const std::string longSummary =
    "Quarterly planning with the whole team — Überblick, Zahlen, Fragen; then lunch, "
    "then the roadmap until the evening and a short walk around the lake afterwards";

std::vector<PageCase> pageCases() {
  // The swim series has one occurrence moved to 19:30 and one cancelled, both tied to it by
  // recurringEventId. In these brace lists nlohmann makes an object where every element is a pair
  // led by a string, and a list otherwise, so an added brace can change the kind of a value.
  Json everyKind = {
      {"kind", "calendar#events"},
      {"timeZone", "Europe/Berlin"},
      {"nextPageToken", "page-2"},
      {"defaultReminders", {{{"method", "popup"}, {"minutes", 10}}}},
      {"items",
       {{{"id", "lunch1"}, {"status", "confirmed"}, {"summary", "Lunch, with Bo; \\o/"},
         {"description", "first\nsecond\r\nthird"}, {"location", "Main street 1, Berlin"},
         {"updated", "2025-01-01T10:00:00.000Z"},
         {"attendees", {{{"email", "bo@example.org"}, {"responseStatus", "accepted"}}}},
         {"reminders", {{"useDefault", false}, {"overrides", {{{"method", "email"}, {"minutes", 30}}}}}},
         {"start", {{"dateTime", "2025-03-09T12:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}},
         {"end", {{"dateTime", "2025-03-09T13:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}}},
        {{"id", "trip"}, {"summary", longSummary}, {"status", "tentative"},
         {"start", {{"date", "2025-05-01"}}}, {"end", {{"date", "2025-05-03"}}}},
        {{"id", "swim"}, {"summary", "Swim"}, {"recurrence", {"RRULE:FREQ=WEEKLY;COUNT=6", "EXDATE;TZID=Europe/Berlin:20250324T180000"}},
         {"start", {{"dateTime", "2025-03-17T18:00:00+01:00"}, {"timeZone", "America/New_York"}}},
         {"end", {{"dateTime", "2025-03-17T19:00:00+01:00"}}}},
        {{"id", "swim_20250407T160000Z"}, {"recurringEventId", "swim"}, {"summary", "Swim late"},
         {"originalStartTime", {{"dateTime", "2025-04-07T18:00:00+02:00"}}},
         {"start", {{"dateTime", "2025-04-07T19:30:00+02:00"}}}, {"end", {{"dateTime", "2025-04-07T20:30:00Z"}}}},
        {{"id", "swim_20250414T160000Z"}, {"recurringEventId", "swim"}, {"status", "cancelled"},
         {"originalStartTime", {{"dateTime", "2025-04-14T18:00:00+02:00"}, {"timeZone", "Europe/Berlin"}}}},
        {{"id", "nowhere"}, {"summary", "Unknown zone"},
         {"start", {{"dateTime", "2025-06-01T08:00:00Z"}, {"timeZone", "Mars/Olympus"}}}}}}};
  // Values of the wrong kind at each level: items that are no objects, texts that are numbers, a
  // rule given as a string instead of a list, ids missing or numeric. What the feed makes of them
  // is not spelled out here; the test asks only that both readings agree.
  Json oddTypes = {
      {"timeZone", 5},
      {"nextPageToken", nullptr},
      {"items",
       {17, nullptr, Json::array({Json::object({{"id", "inside-an-array"}})}),
        {{"id", "numbers"}, {"summary", 5}, {"location", true}, {"description", {{"text", "deep"}}},
         {"start", "2025-03-09T12:00:00+01:00"}, {"end", {{"dateTime", 12}}}},
        {{"id", "string-rule"}, {"recurrence", "RRULE:FREQ=DAILY"},
         {"start", {{"dateTime", "2025-03-09T12:00:00+01:00"}, {"timeZone", "Asia/Tokyo"}}}},
        {{"id", "odd-rules"}, {"recurrence", {1, Json::array({"RRULE:FREQ=DAILY"}), "RRULE:FREQ=DAILY\nX:Y", "RRULE:FREQ=DAILY"}},
         {"start", {{"date", "2025-03-09"}, {"dateTime", "2025-03-09T12:00:00+01:00"}}}},
        {{"id", "after-string-rule"}, {"recurringEventId", "string-rule"},
         {"originalStartTime", {{"dateTime", "2025-03-10T12:00:00+01:00"}}}, {"start", {{"date", "2025-3-10"}}}},
        {{"id", 42}, {"start", {{"date", "2025-03-09"}}}},
        {{"start", {{"date", "2025-03-09"}}}},
        {{"id", "no-start"}},
        {{"id", "bad-time"}, {"start", {{"dateTime", "yesterday"}}}}}}};
  // In the repeated members case the later value replaces the earlier one whole. The zone is
  // Asia/Tokyo, the second items list leaves only event c, and the token ends as an object, which
  // counts as empty.
  return {
      {"every kind of event", everyKind.dump()},
      {"members of other types", oddTypes.dump()},
      {"repeated members count with their last value",
       R"({"items":[{"id":"a","summary":"first","summary":7,"start":{"date":"2025-01-01"},"start":{"dateTime":"2025-01-02T10:00:00Z"}},
                    {"id":"b","recurrence":["RRULE:FREQ=DAILY"],"recurrence":5,"start":"x","start":{"date":"2025-01-03"}}],
          "timeZone":"Europe/Berlin","timeZone":"Asia/Tokyo","items":[{"id":"c","start":{"date":"2025-02-01"}}],
          "nextPageToken":"x","nextPageToken":{"a":1}})"},
      {"no items", R"({"timeZone":"Europe/Berlin"})"},
      {"items that are no list", R"({"items":{"id":"a","start":{"date":"2025-01-01"}}})"},
      {"escaped text", R"({"items":[{"id":"\u00e9t\u00e9","summary":"\ud83d\ude00 caf\u00e9\t\"quoted\"","start":{"date":"2025-07-01"}}]})"},
  };
}

TEST(GoogleEventList, APageReadInOnePassGivesTheFeedOfThePageParsedWhole) {
  for (const auto& c : pageCases()) {
    SCOPED_TRACE(c.what);
    std::string zone, token;
    auto parsed = feedOfParsedPage(c.body, &zone, &token);
    // Both results are asserted before they are used, as the checks below dereference them.
    ASSERT_TRUE(parsed);
    // A new list for each case: readGoogleEventPage appends, so events of the page before would
    // end up in this feed.
    std::vector<mps::GoogleEvent> events;
    auto read = mps::readGoogleEventPage(c.body, events);
    ASSERT_TRUE(read);
    // icsFeed takes the Json list as well as the GoogleEvent list. Comparing the finished text
    // shows a difference in any field the feed uses, without a comparison of the two event forms.
    EXPECT_EQ(mps::icsFeed(events, "Work", "Europe/Berlin"), *parsed);
    EXPECT_EQ(read->timeZone, zone);
    EXPECT_EQ(read->nextPageToken, token);
  }
}

TEST(GoogleEventList, ABodyThatIsNotOneObjectIsNoPage) {
  // Some of these are valid JSON but no object, the others don't parse, one of them because text
  // follows the closing brace. In the raw literal \xff stays four characters, an escape JSON
  // doesn't know, and is not a byte 0xFF.
  for (const char* body : {"", "[]", "\"items\"", "5", "null", R"({"items":[})", R"({"items":[]} {})", R"({"items":["\xff"]})"}) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(Json::parse(body, nullptr, false).is_object());
    // The list starts with one event, so a reader that clears it or leaves half a page in it is
    // noticed.
    std::vector<mps::GoogleEvent> events(1);
    events[0].id = "from the page before";
    EXPECT_FALSE(mps::readGoogleEventPage(body, events));
    ASSERT_EQ(events.size(), 1u) << "a page that can't be read adds nothing";
    EXPECT_EQ(events[0].id, "from the page before");
  }
}

TEST(GoogleEventList, PagesAddTheirEventsAfterTheOnesBefore) {
  std::vector<mps::GoogleEvent> events;
  ASSERT_TRUE(mps::readGoogleEventPage(R"({"items":[{"id":"a"},{"id":"b"}],"nextPageToken":"2"})", events));
  // The repeated items member drops x for c but must leave a and b alone. Starting the list over
  // may therefore remove only what this page has added, not the whole vector.
  auto second = mps::readGoogleEventPage(R"({"items":[{"id":"x"}],"items":[{"id":"c"}]})", events);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->nextPageToken.empty());
  std::vector<std::string> ids;
  for (const auto& e : events) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
