// The account server's Google calendar bridge against a stand-in for Google on loopback:
// linking (OAuth with PKCE), listing, feeds, writing events back, and that every route
// stays inside the caller's account.

#include "account_server_fixture.h"
#include "fake_google.h"
#include "google_store.h"
#include "secret_vault.h"
#include "secrets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace mpt;

namespace {

// "/path?query" of an absolute http address.
std::string targetOf(const std::string& url) {
  auto scheme = url.find("://");
  auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

int portOf(const std::string& url) {
  auto scheme = url.find("://");
  auto colon = url.find(':', scheme + 3);
  return std::stoi(url.substr(colon + 1));
}

// The name must be passed in lower case, because only the reply's header names are lowered before
// the comparison. The first match wins, and a missing header gives an empty string, which
// targetOf() turns into "/".
std::string headerOf(const Reply& reply, const std::string& name) {
  for (auto& [key, value] : reply.headers) {
    std::string lower = key;
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == name) return value;
  }
  return {};
}

// Reads the raw bytes, so a binary database file can be searched for a string. A file that cannot
// be opened reads as empty.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GoogleBridge : public AccountServerTest {
protected:
  // Each test calls this first. The configuration has to be on disk before start(), since it is
  // what points the server at the fake, and signing in needs the running server. Bob gets a
  // session but no Google calendars, so he can play the stranger.
  void startBridge() {
    auto secret = dir.path() / "google-client-secret";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before server.conf names it.
    std::ofstream(secret) << FakeGoogle::clientSecret << "\n";
    std::ofstream(dir.path() / "server.conf") << google.serverConf(secret.string(), "");
    start();
    ann = signIn(annMail, "Desk");
    bob = signIn(bobMail, "Desk");
    google.addCalendar("g-ann", {{"id", "ann@gmail.com"}, {"summary", "Ann"}, {"backgroundColor", "#9fe1e7"},
                                 {"accessRole", "owner"}, {"primary", true}});
    // The "#" in this id is deliberate: put into a request path unescaped, it would start a
    // fragment and cut the address short.
    google.addCalendar("g-ann", {{"id", "family#shared@group.calendar.google.com"}, {"summary", "Family"},
                                 {"backgroundColor", "#f83a22"}, {"accessRole", "writer"}});
  }

  // The browser's part of linking: the link page, Google's consent, the callback.
  Reply linkAs(const std::string& token, const std::string& subject, const std::string& email, bool allowChanges = true) {
    google.consentAs(subject, email, allowChanges);
    auto connect = client->post("/calendar/google/connect", Json::object(), token);
    EXPECT_EQ(connect.status, 200) << connect.body;
    lastLink = connect.json().value("url", "");
    // From here on no session token is sent, as a browser opening the link has none; the state in
    // the address has to tie the visit to the account.
    auto link = client->get(targetOf(lastLink), "");
    EXPECT_EQ(link.status, 302) << link.body;
    // The redirect leads to the fake's port, not the account server's, so it takes a client of its
    // own.
    Client googleSide(portOf(google.base()));
    auto consent = googleSide.get(targetOf(headerOf(link, "location")), "");
    EXPECT_EQ(consent.status, 302) << consent.body;
    lastCallback = headerOf(consent, "location");
    return client->get(targetOf(lastCallback), "");
  }

  // Expects 200 even while Google is failing: trouble with one Google account is reported in that
  // account's "error" field, not as the status of the reply.
  Json calendars(const std::string& token) {
    auto reply = client->get("/calendar/google/calendars", token);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json();
  }

  // Asks for the feed address of one calendar. A reply without "url" gives an empty string rather
  // than an exception.
  std::string feedOf(const std::string& token, std::int64_t account, const std::string& calendar) {
    auto reply = client->post("/calendar/google/feed", {{"account", account}, {"calendar", calendar}, {"name", "Family"}}, token);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json().value("url", "");
  }

  // gtest builds a new fixture object for each test, so the fake's request log, faults and tokens
  // start empty every time.
  FakeGoogle google;
  std::string ann, bob, lastLink, lastCallback;
};

TEST_P(GoogleBridge, LinkingRunsTheConsentWithPkceAndEachStateWorksOnce) {
  startBridge();
  auto done = linkAs(ann, "g-ann", "ann@gmail.com");
  EXPECT_EQ(done.status, 200);
  EXPECT_NE(done.body.find("Google account linked"), std::string::npos);
  // rfind with position 0 can only match at the start, so this is a "starts with" check.
  EXPECT_EQ(lastLink.rfind("http://127.0.0.1:" + std::to_string(server->port()) + "/calendar/google/link?state=", 0), 0u);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(google.faults().empty()) << google.faults().front();
  auto exchange = google.requestsTo("/token");
  ASSERT_EQ(exchange.size(), 1u);
  // The verifier is the PKCE half that goes with the code exchange; its hash went out earlier with
  // the consent request.
  EXPECT_NE(exchange[0].body.find("code_verifier="), std::string::npos);

  EXPECT_EQ(client->get(targetOf(lastCallback), "").status, 410) << "a used state";
  EXPECT_EQ(client->get(targetOf(lastLink), "").status, 410) << "a used link";
  EXPECT_EQ(client->get("/calendar/google/callback?state=made-up&code=x", "").status, 410) << "a state we never gave";
  EXPECT_EQ(client->get("/calendar/google/link?state=made-up", "").status, 410);

  auto list = calendars(ann);
  ASSERT_EQ(list["accounts"].size(), 1u);
  EXPECT_EQ(list["accounts"][0]["email"], "ann@gmail.com");
  EXPECT_EQ(list["accounts"][0]["canEdit"], true);
  EXPECT_FALSE(list["accounts"][0].contains("error"));
  ASSERT_EQ(list["calendars"].size(), 2u);
  // Compares the whole object, so an added field fails here too. There is no "feed" key yet, as no
  // feed has been asked for.
  EXPECT_EQ(list["calendars"][0], (Json{{"account", list["accounts"][0]["id"]}, {"id", "ann@gmail.com"}, {"name", "Ann"},
                                        {"color", "#9fe1e7"}, {"primary", true}, {"shared", false}}));
  EXPECT_EQ(list["calendars"][1]["shared"], true);
}

TEST_P(GoogleBridge, TheSameGoogleAccountAgainReplacesItsGrant) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com", false);
  auto first = calendars(ann);
  ASSERT_EQ(first["accounts"].size(), 1u);
  EXPECT_EQ(first["accounts"][0]["canEdit"], false);
  linkAs(ann, "g-ann", "ann@gmail.com", true);
  auto second = calendars(ann);
  ASSERT_EQ(second["accounts"].size(), 1u);
  // The id must survive a second consent, because clients name the account by it when they ask for
  // a feed or disconnect.
  EXPECT_EQ(second["accounts"][0]["id"], first["accounts"][0]["id"]);
  EXPECT_EQ(second["accounts"][0]["canEdit"], true);
}

TEST_P(GoogleBridge, NoRefreshTokenIsInClearInTheDatabaseOrAReply) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  auto list = client->get("/calendar/google/calendars", ann);
  auto tokens = google.refreshTokens();
  ASSERT_EQ(tokens.size(), 1u);
  // Stopped first, so that the files do not change while they are read.
  server->terminate();
  std::string stored;
  for (auto& entry : std::filesystem::directory_iterator(dir.path())) stored += fileText(entry.path());
  if (database == "sqlite") {
    // Proves that the search really covers the database; without it, not finding the token would
    // mean nothing.
    EXPECT_NE(stored.find("ann@gmail.com"), std::string::npos) << "the database was read";
  }
  EXPECT_EQ(stored.find(tokens[0]), std::string::npos);
  EXPECT_EQ(list.body.find(tokens[0]), std::string::npos);
  // Google's access tokens begin with "ya29.", so this looks for any of them in the reply.
  EXPECT_EQ(list.body.find("ya29."), std::string::npos);
  auto key = std::filesystem::status(dir.path() / "google.key").permissions();
  // Exactly 0600: a missing owner bit fails as well as any bit for group or others.
  EXPECT_EQ(key & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_P(GoogleBridge, AnotherAccountsGoogleAccountOrFeedIsNotFound) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  auto id = calendars(ann)["accounts"][0]["id"].get<std::int64_t>();
  std::string feed = feedOf(ann, id, "family#shared@group.calendar.google.com");
  ASSERT_FALSE(feed.empty());
  EXPECT_EQ(calendars(bob), (Json{{"accounts", Json::array()}, {"calendars", Json::array()}}));
  struct Case {
    std::string path;
    Json body;
  };
  // Each body carries Ann's real id or feed address and is otherwise plausible, so Bob's token is
  // the reason for the refusal. The answer is 404, which does not tell him that the account or
  // feed exists.
  const std::vector<Case> cases = {
      {"/calendar/google/feed", {{"account", id}, {"calendar", "ann@gmail.com"}, {"name", "Ann"}}},
      {"/calendar/google/disconnect", {{"account", id}}},
      {"/calendar/google/event", {{"feed", feed}, {"title", "Mine now"}, {"allDay", true}, {"start", "2025-05-01"}, {"end", "2025-05-02"}}},
      {"/calendar/google/event/delete", {{"feed", feed}, {"id", "ev1"}}},
  };
  for (auto& c : cases) EXPECT_EQ(client->post(c.path, c.body, bob).status, 404) << c.path;
  // Google lists calendars under another path, so Ann's own listing is not counted. It also shows
  // that making her feed address caused no call for events.
  EXPECT_TRUE(google.requestsTo("/calendar/v3/calendars/").empty()) << "nothing reached Google for Bob";
  EXPECT_EQ(calendars(ann)["accounts"].size(), 1u) << "Ann's link is untouched";
}

TEST_P(GoogleBridge, AFeedIsTheSameForTheSameCalendarAndReadsWithoutAToken) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  google.addEvent("family#shared@group.calendar.google.com",
                  {{"id", "lunch1"}, {"status", "confirmed"}, {"summary", "Lunch, with Bo; \\o/"},
                   {"start", {{"dateTime", "2025-03-09T12:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}},
                   {"end", {{"dateTime", "2025-03-09T13:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}}});
  auto id = calendars(ann)["accounts"][0]["id"].get<std::int64_t>();
  std::string feed = feedOf(ann, id, "family#shared@group.calendar.google.com");
  EXPECT_EQ(feedOf(ann, id, "family#shared@group.calendar.google.com"), feed);
  EXPECT_EQ(calendars(ann)["calendars"][1]["feed"], feed);
  EXPECT_EQ(feed.find("/calendar/feed/"), std::string("http://127.0.0.1:" + std::to_string(server->port())).size());

  // No token is sent: the feed address alone is enough to read it.
  auto text = client->get(targetOf(feed), "");
  ASSERT_EQ(text.status, 200);
  EXPECT_EQ(headerOf(text, "content-type"), "text/calendar; charset=utf-8");
  EXPECT_NE(text.body.find("UID:lunch1@google.com\r\n"), std::string::npos);
  EXPECT_NE(text.body.find("DTSTART;TZID=Europe/Berlin:20250309T120000\r\n"), std::string::npos);
  // iCalendar text puts a backslash before commas, semicolons and backslashes. Without the C++
  // escapes, "Lunch, with Bo; \o/" becomes "Lunch\, with Bo\; \\o/".
  EXPECT_NE(text.body.find("SUMMARY:Lunch\\, with Bo\\; \\\\o/\r\n"), std::string::npos);
  EXPECT_TRUE(google.faults().empty()) << google.faults().front();
  // Cached for a while, unless asked fresh.
  const auto reads = google.requestsTo("/calendar/v3/calendars/").size();
  client->get(targetOf(feed), "");
  EXPECT_EQ(google.requestsTo("/calendar/v3/calendars/").size(), reads);
  // Adds its own "?", so it relies on the feed address having no query.
  client->get(targetOf(feed) + "?fresh=1", "");
  EXPECT_EQ(google.requestsTo("/calendar/v3/calendars/").size(), reads + 1);
  EXPECT_EQ(client->get("/calendar/feed/not-a-feed", "").status, 404);
}

TEST_P(GoogleBridge, EventsAreInsertedPatchedByTheSentFieldsAndDeleted) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  const std::string family = "family#shared@group.calendar.google.com";
  google.addEvent(family, {{"id", "weekly"}, {"summary", "Swim"}, {"recurrence", {"RRULE:FREQ=WEEKLY"}},
                           {"attendees", {{{"email", "bo@example.org"}}}},
                           {"start", {{"dateTime", "2025-03-03T18:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}},
                           {"end", {{"dateTime", "2025-03-03T19:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}}});
  std::string feed = feedOf(ann, calendars(ann)["accounts"][0]["id"], family);
  // This read fills the cache. Otherwise the later read would find the new event even if inserting
  // had not dropped the cached feed.
  auto before = client->get(targetOf(feed), "");

  // Without an "id" the route inserts; with one, as further down, it patches. The end date of an
  // all-day event is exclusive, so May 1 to May 2 is a single day.
  auto inserted = client->post("/calendar/google/event",
                               {{"feed", feed}, {"title", "Picnic"}, {"allDay", true}, {"start", "2025-05-01"},
                                {"end", "2025-05-02"}, {"location", "Park"}, {"description", ""}},
                               ann);
  ASSERT_EQ(inserted.status, 200) << inserted.body;
  std::string newId = inserted.json()["id"];
  EXPECT_FALSE(newId.empty());
  auto after = client->get(targetOf(feed), "");
  EXPECT_NE(after.body.find("UID:" + newId + "@google.com"), std::string::npos) << "the cached feed was dropped";

  auto patched = client->post("/calendar/google/event",
                              {{"feed", feed}, {"id", "weekly"}, {"title", "Swim longer"}, {"allDay", false},
                               {"start", "2025-03-03T18:00:00+01:00"}, {"end", "2025-03-03T20:00:00+01:00"},
                               {"location", ""}, {"description", ""}},
                              ann);
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(patched.json()["id"], "weekly");
  auto events = google.events(family);
  EXPECT_EQ(events[0]["summary"], "Swim longer");
  EXPECT_EQ(events[0]["recurrence"], (Json{"RRULE:FREQ=WEEKLY"})) << "a patch keeps the series";
  EXPECT_EQ(events[0]["attendees"].size(), 1u) << "and its guests";
  // The calendar id must arrive escaped, "#" as %23 and "@" as %40. Exactly one request is
  // expected, so the event is not fetched before it is patched.
  auto patch = google.requestsTo("/calendar/v3/calendars/family%23shared%40group.calendar.google.com/events/weekly");
  ASSERT_EQ(patch.size(), 1u);
  EXPECT_EQ(patch[0].method, "PATCH");

  auto deleted = client->post("/calendar/google/event/delete", {{"feed", feed}, {"id", newId}}, ann);
  EXPECT_EQ(deleted.status, 200);
  // Google answers 410 or 404 when the event no longer exists. The caller wanted it gone, so both
  // count as success.
  google.deleteAnswers(410);
  EXPECT_EQ(client->post("/calendar/google/event/delete", {{"feed", feed}, {"id", "gone"}}, ann).status, 200);
  google.deleteAnswers(404);
  EXPECT_EQ(client->post("/calendar/google/event/delete", {{"feed", feed}, {"id", "gone"}}, ann).status, 200);
  EXPECT_TRUE(google.faults().empty()) << google.faults().front();
  (void)before;
}

TEST_P(GoogleBridge, AReadOnlyAccountIsToldWhyBeforeGoogleIsAsked) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com", false);
  // Ann owns this calendar, so the refusal below comes from the consent without event changes, not
  // from her role in the calendar.
  std::string feed = feedOf(ann, calendars(ann)["accounts"][0]["id"], "ann@gmail.com");
  auto reply = client->post("/calendar/google/event",
                            {{"feed", feed}, {"title", "Picnic"}, {"allDay", true}, {"start", "2025-05-01"}, {"end", "2025-05-02"}}, ann);
  EXPECT_EQ(reply.status, 403);
  EXPECT_EQ(reply.json()["error"],
            "This Google account lets Mirel Pindle only read its calendars. Choose Allow changes in Add from Google first.");
}

TEST_P(GoogleBridge, GooglesTroublesBecomeSentences) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  // One item a page makes the two calendars take two pages.
  google.pageSize(1);
  google.expireAccessTokens();
  auto paged = calendars(ann);
  EXPECT_EQ(paged["calendars"].size(), 2u) << "both pages, after a fresh access token";
  // One request from linking and one to replace the expired access token.
  EXPECT_EQ(google.requestsTo("/token").size(), 2u);

  // Only one call fails, so a silent retry would succeed and no error would show; the sentence is
  // expected after the first failure.
  google.failCalendarCalls(500, 1);
  auto failing = calendars(ann);
  EXPECT_EQ(failing["accounts"][0]["error"], "Google had a problem. Try again in a minute.");

  google.revokeGrants("g-ann");
  auto revoked = calendars(ann);
  EXPECT_EQ(revoked["accounts"][0]["error"], "Google no longer lets Mirel Pindle read this account. Connect it again.");
  EXPECT_TRUE(revoked["calendars"].empty());
  EXPECT_TRUE(google.faults().empty()) << google.faults().front();
}

TEST_P(GoogleBridge, AFeedWhoseGoogleCallStallsFailsInsideTheProgramsTimeOut) {
  // The time-out is the bridge's own, the same over either database: its real
  // 25 seconds are waited for once.
  if (GetParam() != "sqlite") GTEST_SKIP() << "the bridge's time-out is the same over either database";
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  std::string feed = feedOf(ann, calendars(ann)["accounts"][0]["id"], "ann@gmail.com");
  // Set only after linking and making the feed, so that the stalled call is the one reading the
  // feed.
  google.stallNextCalendarCall();
  auto start = std::chrono::steady_clock::now();
  auto stalled = client->get(targetOf(feed), "");
  EXPECT_EQ(stalled.status, 502);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "inside the program's time-out";
  EXPECT_TRUE(google.faults().empty()) << google.faults().front();
}

TEST_P(GoogleBridge, DisconnectRevokesAtGoogleAndTheFeedIsGone) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  auto id = calendars(ann)["accounts"][0]["id"];
  std::string feed = feedOf(ann, id, "ann@gmail.com");
  // Shows that the feed worked and leaves it cached, so the 404 after disconnecting also proves
  // that the cached copy is no longer served.
  EXPECT_EQ(client->get(targetOf(feed), "").status, 200);
  EXPECT_EQ(client->post("/calendar/google/disconnect", {{"account", id}}, ann).status, 200);
  EXPECT_EQ(client->get(targetOf(feed), "").status, 404);
  // One link was made, so both lists must hold the same single refresh token.
  EXPECT_EQ(google.revoked(), google.refreshTokens());
  EXPECT_TRUE(calendars(ann)["accounts"].empty());
}

TEST_P(GoogleBridge, DeletingTheAccountRevokesItsGrants) {
  startBridge();
  linkAs(ann, "g-ann", "ann@gmail.com");
  std::string feed = feedOf(ann, calendars(ann)["accounts"][0]["id"], "ann@gmail.com");
  // Nothing is disconnected first: deleting the account must itself revoke the grant at Google.
  EXPECT_EQ(client->request("DELETE", "/account", "", ann).status, 200);
  EXPECT_EQ(google.revoked(), google.refreshTokens());
  EXPECT_EQ(client->get(targetOf(feed), "").status, 404);
}

// Runs every TEST_P above once per database and puts the database's name at the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Databases, GoogleBridge, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// Works on the store without a server. Each call is given its own "now", so expiry is tested
// without waiting and time may even run backwards between calls.
TEST(GoogleLinks, AnExpiredLinkNeitherOpensNorClaims) {
  TempDir dir;
  auto backend = mps::makeSqliteBackend((dir.path() / "links.sqlite").string());
  mps::GoogleStore store(*backend);
  store.migrate();
  store.addLink("expired", 1, 1'000);
  // The link expires at 1'000, so 1'001 is already too late to open it.
  EXPECT_FALSE(store.openLink("expired", "sealed", 1'001));
  store.addLink("open", 1, 10'000);
  EXPECT_FALSE(store.claimLink("open", 2'000)) << "not before the consent page was opened";
  EXPECT_TRUE(store.openLink("open", "sealed", 2'000));
  EXPECT_FALSE(store.claimLink("open", 10'001)) << "too late";
  // Going back to 9'000 shows that the refused late claim did not use the link up; only a
  // successful claim does.
  auto claimed = store.claimLink("open", 9'000);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->account, 1);
  EXPECT_FALSE(store.claimLink("open", 9'000)) << "once";
}

TEST(GoogleSecrets, ASealedSecretOpensOnlyWithItsKey) {
  mps::initSecrets();
  TempDir dir;
  mps::SecretVault vault(dir.path() / "a.key"), other(dir.path() / "b.key");
  std::string sealed = vault.seal("1//refresh");
  EXPECT_EQ(sealed.find("1//refresh"), std::string::npos);
  // A second vault on the same key file opens what the first sealed, so sealed tokens outlive a
  // restart as long as the file is kept.
  EXPECT_EQ(mps::SecretVault(dir.path() / "a.key").open(sealed), "1//refresh");
  // A wrong key must throw rather than return garbage that could be sent on as a token.
  EXPECT_THROW(other.open(sealed), std::runtime_error);
}

}  // namespace
