// The account server as its clients meet it: the real executable on loopback,
// over SQLite and over a private PostgreSQL.

#include "account_server_fixture.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mpt;
using namespace std::chrono_literals;

namespace {

// Adds nothing to the fixture, but gives the suite the name that TEST_P and the instantiation
// further down must share.
class AccountServer : public AccountServerTest {};

// Walks one sign-in from start page to token. The state value ties the browser's form to the
// device that polls, so each step has to repeat "abc123".
TEST_P(AccountServer, SignInThroughTheStartPageHandsOutTheTokenOnce) {
  start();
  // The label decodes to "Desk <script>". The page must show it escaped, so the raw tag may not
  // appear anywhere in the body.
  auto page = client->get("/auth/google/start?state=abc123&device=Desk%20%3Cscript%3E", "");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("Sign in to link Desk &lt;script&gt;"), std::string::npos);
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);

  // 202 means the sign-in is still open. The same poll after the wrong password shows that a
  // failed try neither ends the sign-in nor completes it.
  auto pending = client->post("/auth/poll", {{"state", "abc123"}}, "");
  EXPECT_EQ(pending.status, 202);
  auto wrong = client->request("POST", "/auth/google/start", "state=abc123&email=ann%40example.org&password=nope", "",
                               "application/x-www-form-urlencoded");
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(client->post("/auth/poll", {{"state", "abc123"}}, "").status, 202);

  // The capital A checks that the address is matched without regard to case, and the plus sign
  // that form decoding turns it into the space of "correct horse". The poll below must still
  // report the address as it was stored.
  auto right = client->request("POST", "/auth/google/start", "state=abc123&email=Ann%40example.org&password=correct+horse",
                               "", "application/x-www-form-urlencoded");
  EXPECT_EQ(right.status, 200);
  auto done = client->post("/auth/poll", {{"state", "abc123"}}, "");
  ASSERT_EQ(done.status, 200);
  auto body = done.json();
  EXPECT_FALSE(body["token"].get<std::string>().empty());
  EXPECT_EQ(body["user"], (Json{{"email", annMail}, {"name", "Ann"}}));
  // The first successful poll uses the state up, so a repeat gets 410 and no second token.
  auto again = client->post("/auth/poll", {{"state", "abc123"}}, "");
  EXPECT_EQ(again.status, 410);
  EXPECT_EQ(again.json()["error"], "The sign-in timed out. Try again.");

  auto me = client->get("/me", body["token"]);
  ASSERT_EQ(me.status, 200);
  ASSERT_EQ(me.json()["devices"].size(), 1u);
  // The label is kept as it was sent. Escaping belongs to the HTML page alone, so the JSON answer
  // carries the raw text.
  EXPECT_EQ(me.json()["devices"][0]["device"], "Desk <script>");
}

// Sends 15 calls with three bad tokens each, 45 requests in all, and expects 401 from every one
// before anything else about the request matters.
TEST_P(AccountServer, OnlyTheSignInPollGoesWithoutAToken) {
  start();
  std::string token = signIn(annMail, "Desk");
  ASSERT_FALSE(token.empty());
  struct Call {
    std::string method, path;
  };
  const std::vector<Call> calls = {
      {"POST", "/auth/signout"},   {"DELETE", "/account"},      {"GET", "/me"},
      {"POST", "/sync"},           {"POST", "/remote/hello"},   {"GET", "/remote/devices"},
      {"POST", "/remote/send"},    {"GET", "/remote/inbox?since=0&wait=25"},
      {"POST", "/remote/result"},  {"GET", "/phone/feed?latest=1"}, {"POST", "/phone/command"},
      {"POST", "/phone/notify"},   {"POST", "/phone/remove"},   {"GET", "/phone/commands?since=0"},
      {"GET", "/calendar/google/calendars"},
  };
  for (const auto& call : calls) {
    // The last of the three is a real token with one character added, which a comparison by prefix
    // would let through.
    for (const std::string& bad : {std::string(), std::string("not-a-token"), token + "x"}) {
      auto reply = client->request(call.method, call.path, call.method == "POST" ? "{}" : "", bad);
      EXPECT_EQ(reply.status, 401) << call.method << " " << call.path << " with token '" << bad << "'";
    }
  }
  // Signing out comes last because the loop wants a live token to build its near miss from. The
  // same token must then fail at once.
  EXPECT_EQ(client->request("POST", "/auth/signout", "", token).status, 200);
  EXPECT_EQ(client->get("/me", token).status, 401) << "a signed-out token is revoked";
}

// The server is started without any Google setting here, so even a signed-in caller gets 501 and a
// fixed message from each bridge route.
TEST_P(AccountServer, GoogleCalendarBridgeIsNotConnected) {
  start();
  std::string token = signIn(annMail, "Desk");
  for (std::string path : {"/calendar/google/calendars", "/calendar/google/connect", "/calendar/google/feed",
                           "/calendar/google/disconnect", "/calendar/google/event", "/calendar/google/event/delete"}) {
    // Only the calendar list is read with GET; the other five routes take a POST with an empty
    // object.
    bool get = path == "/calendar/google/calendars";
    auto reply = client->request(get ? "GET" : "POST", path, get ? "" : "{}", token);
    EXPECT_EQ(reply.status, 501) << path;
    EXPECT_EQ(reply.json(), (Json{{"error", "Google calendars are not connected on this server."}})) << path;
  }
}

// Follows two devices of one account through push, pull, conflict and deletion. The "u" of a
// change decides which copy wins, while "seq" is the point a device has read up to and sends back
// as "since".
TEST_P(AccountServer, SyncRelaysChangesBetweenDevicesAndKeepsTheNewest) {
  start();
  std::string desk = signIn(annMail, "Desk"), laptop = signIn(annMail, "Laptop");

  auto first = client->post("/sync", syncBody(0, {change("notes", "n1", 100, {{"text", "one"}}),
                                                  change("reminders", "r1", 100, {{"title", "call"}})}), desk);
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.json()["changes"], Json::array()) << "a device doesn't get its own changes back";
  EXPECT_EQ(first.json()["more"], false);

  // A pull is a sync with no changes. Starting from 0, the laptop gets both records the desk
  // pushed.
  auto pulled = client->post("/sync", syncBody(0, Json::array()), laptop).json();
  ASSERT_EQ(pulled["changes"].size(), 2u);
  EXPECT_EQ(pulled["changes"][0], change("notes", "n1", 100, {{"text", "one"}}));
  std::int64_t since = pulled["seq"];

  // An older edit loses and comes back with the copy that won; an equal time goes to the later push.
  auto older = client->post("/sync", syncBody(since, Json::array({change("notes", "n1", 50, {{"text", "stale"}})})), laptop).json();
  // The pushed time 50 is below the stored 100, so the push is dropped. The laptop gets the
  // winning copy back although it had already read past that record, and so can repair its own.
  ASSERT_EQ(older["changes"].size(), 1u);
  EXPECT_EQ(older["changes"][0]["data"], (Json{{"text", "one"}}));
  since = older["seq"];
  client->post("/sync", syncBody(since, Json::array({change("notes", "n1", 100, {{"text", "tie"}})})), laptop);
  // Asks from the point of the desk's first push. Only the note comes back, since the reminder
  // hasn't changed since then, and it holds the laptop's text because 100 against 100 goes to the
  // later push.
  auto deskView = client->post("/sync", syncBody(first.json()["seq"], Json::array()), desk).json();
  ASSERT_EQ(deskView["changes"].size(), 1u);
  EXPECT_EQ(deskView["changes"][0]["data"], (Json{{"text", "tie"}}));

  // A deletion travels as a tombstone.
  client->post("/sync", syncBody(deskView["seq"], Json::array({{{"c", "reminders"}, {"id", "r1"}, {"u", 200}, {"d", true}}})), desk);
  // Reads from a point before the laptop's own "tie" push. Getting a single change therefore shows
  // two things: the deletion arrives, and the laptop's own push is left out.
  auto gone = client->post("/sync", syncBody(older["seq"], Json::array()), laptop).json();
  ASSERT_EQ(gone["changes"].size(), 1u);
  // The tombstone has "d" in place of "data", so nothing of the deleted reminder's content is sent
  // along.
  EXPECT_EQ(gone["changes"][0], (Json{{"c", "reminders"}, {"id", "r1"}, {"u", 200}, {"d", true}}));
}

// Checks both sides of the limit of 1500 changes: a longer answer is split into pages, and a
// longer push is refused as a whole.
TEST_P(AccountServer, SyncPagesLongAnswersAndRefusesOversizedPushes) {
  start();
  std::string desk = signIn(annMail, "Desk"), laptop = signIn(annMail, "Laptop");
  // The 2000 records go in as two pushes of 1000, because a single one would be over the limit
  // tested below.
  for (int slice = 0; slice < 2; ++slice) {
    Json changes = Json::array();
    for (int i = 0; i < 1000; ++i) changes.push_back(change("notes", std::to_string(slice * 1000 + i), 1, {{"i", i}}));
    ASSERT_EQ(client->post("/sync", syncBody(0, changes), desk).status, 200);
  }
  auto page1 = client->post("/sync", syncBody(0, Json::array()), laptop).json();
  EXPECT_EQ(page1["changes"].size(), 1500u);
  EXPECT_EQ(page1["more"], true);
  // The first page's "seq" has to stand for the last record on that page, not for the newest in
  // the database. Otherwise the 500 records still to come, 2000 less 1500, would be skipped.
  auto page2 = client->post("/sync", syncBody(page1["seq"], Json::array()), laptop).json();
  EXPECT_EQ(page2["changes"].size(), 500u);
  EXPECT_EQ(page2["more"], false);

  Json tooMany = Json::array();
  // 1501 is one more than a push may hold.
  for (int i = 0; i < 1501; ++i) tooMany.push_back(change("notes", std::to_string(i), 1, Json::object()));
  EXPECT_EQ(client->post("/sync", syncBody(0, tooMany), desk).status, 413);
  // A change that names its collection but has no id and no time is malformed, which gives 400,
  // not 413.
  EXPECT_EQ(client->post("/sync", syncBody(0, Json::array({{{"c", "notes"}}})), desk).status, 400);
}

// Follows a command from the phone to a waiting desk and its result back again. The desk's id
// comes from its hello and is the address the phone sends to.
TEST_P(AccountServer, CommandsWakeAHeldInboxAndTakeTheirResult) {
  start();
  std::string desk = signIn(annMail, "Desk"), phone = signIn(annMail, "Phone");
  auto hello = client->post("/remote/hello", {{"name", "Desk PC"}, {"platform", "windows"}, {"version", "0.9.4"},
                                              {"can", {"shutdown", "message"}}, {"allow", true},
                                              {"state", {{"powerAt", 0}, {"powerAction", ""}}}}, desk);
  ASSERT_EQ(hello.status, 200);
  std::string deskId = hello.json()["id"];

  // The poll blocks until it is answered, so it runs on a thread of its own and times itself
  // there.
  auto held = std::async(std::launch::async, [&] {
    auto start = std::chrono::steady_clock::now();
    auto reply = client->get("/remote/inbox?since=0&wait=25", desk);
    return std::make_pair(reply, std::chrono::steady_clock::now() - start);
  });
  // Gives the poll time to reach the server and be held. If the command were sent first, the inbox
  // would answer straight away and no waking would be tested.
  std::this_thread::sleep_for(500ms);
  auto sent = client->post("/remote/send", {{"to", deskId}, {"action", "message"}, {"at", 0}, {"text", "hi"}}, phone);
  ASSERT_EQ(sent.status, 200);
  auto [inbox, waited] = held.get();
  ASSERT_EQ(inbox.status, 200);
  // The poll may wait 25 seconds, so an answer within 10 can't have come from its running out.
  EXPECT_LT(waited, 10s) << "the held poll answers when the command arrives";
  auto commands = inbox.json()["commands"];
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]["action"], "message");
  EXPECT_EQ(commands[0]["text"], "hi");
  EXPECT_EQ(commands[0]["to"], deskId);
  EXPECT_TRUE(inbox.json()["now"].is_number_integer());
  std::int64_t id = commands[0]["id"];

  EXPECT_EQ(client->post("/remote/result", {{"id", id}, {"status", "done"}, {"message", "Shown."}}, desk).status, 200);
  // No command has this id, so there is nothing to answer and the result is refused with 404.
  EXPECT_EQ(client->post("/remote/result", {{"id", id + 1000}, {"status", "done"}, {"message", ""}}, desk).status, 404);
  // Reading from 0 would list every command still open, so the empty list comes from the result
  // posted above, not from the cursor.
  EXPECT_EQ(client->get("/remote/inbox?since=0&wait=0", desk).json()["commands"], Json::array())
      << "an answered command is not handed out again";

  // The phone asks, so the desk is the other device and the phone is "self". The phone is listed
  // although it never sent a hello.
  auto devices = client->get("/remote/devices", phone).json();
  EXPECT_EQ(devices["devices"].size(), 2u);
  EXPECT_EQ(devices["devices"][0]["name"], "Desk PC");
  EXPECT_EQ(devices["devices"][0]["self"], false);
  EXPECT_EQ(devices["devices"][0]["online"], true);
  EXPECT_EQ(devices["devices"][1]["self"], true);
  EXPECT_EQ(devices["recent"][0]["status"], "done");
  EXPECT_EQ(devices["recent"][0]["result"], "Shown.");
  EXPECT_EQ(devices["me"], devices["devices"][1]["id"]);
}

// Covers both directions: notifications from phone to computer, and dismiss commands from computer
// to phone.
TEST_P(AccountServer, PhoneFeedCarriesNotificationsAndDismissCommands) {
  start();
  std::string pc = signIn(annMail, "Desk"), phone = signIn(annMail, "Phone");
  ASSERT_EQ(client->post("/phone/notify", {{"key", "k1"}, {"title", "Bus"}, {"text", "5 min"}}, phone).status, 200);
  ASSERT_EQ(client->post("/phone/notify", {{"key", "k2"}, {"title", "Mail"}}, phone).status, 200);
  // A title is required; the text is not, as "k2" above shows.
  EXPECT_EQ(client->post("/phone/notify", {{"key", "k3"}}, phone).status, 400);
  client->post("/phone/remove", {{"key", "k1"}}, phone);

  // With "latest" the feed gives the notifications still showing, so "k1" is gone altogether and
  // doesn't appear as a removal.
  auto latest = client->get("/phone/feed?latest=1", pc).json();
  ASSERT_EQ(latest["items"].size(), 1u);
  EXPECT_EQ(latest["items"][0]["data"]["title"], "Mail");
  std::int64_t last = latest["last"];

  // Continues from the "last" of the previous answer. From there on the feed reports events, so
  // removing "k2" wakes the poll with a "remove" entry that carries just the key.
  auto held = std::async(std::launch::async, [&] { return client->get("/phone/feed?since=" + std::to_string(last) + "&wait=25", pc); });
  std::this_thread::sleep_for(500ms);
  client->post("/phone/remove", {{"key", "k2"}}, phone);
  auto feed = held.get().json();
  ASSERT_EQ(feed["items"].size(), 1u);
  EXPECT_EQ(feed["items"][0], (Json{{"kind", "remove"}, {"key", "k2"}}));
  EXPECT_GT(feed["last"].get<std::int64_t>(), last);

  // The phone never reported "k9", and the command is accepted all the same: keys are passed on
  // without a check.
  EXPECT_EQ(client->post("/phone/command", {{"action", "dismiss"}, {"key", "k9"}}, pc).status, 200);
  EXPECT_EQ(client->post("/phone/command", {{"action", "dismissAll"}}, pc).status, 200);
  auto commands = client->get("/phone/commands?since=0&wait=0", phone).json()["commands"];
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0]["action"], "dismiss");
  EXPECT_EQ(commands[0]["key"], "k9");
  EXPECT_EQ(commands[1]["action"], "dismissAll");
}

// Ann's account is first given a record, a command, a notification and a phone command. Bob then
// tries each route, and his empty answers mean something only because Ann's data is there to be
// found.
TEST_P(AccountServer, OneAccountNeverSeesOrReachesAnother) {
  start();
  std::string ann = signIn(annMail, "Desk"), annPhone = signIn(annMail, "Phone"), bob = signIn(bobMail, "Bob PC");
  std::string annId = client->post("/remote/hello", {{"name", "Ann PC"}}, ann).json()["id"];
  client->post("/sync", syncBody(0, Json::array({change("notes", "secret", 1, {{"text", "ann's"}})})), ann);
  auto cmd = client->post("/remote/send", {{"to", annId}, {"action", "lock"}}, annPhone).json();
  client->post("/phone/notify", {{"key", "a1"}, {"title", "Ann's bank"}}, annPhone);
  client->post("/phone/command", {{"action", "dismissAll"}}, ann);

  // One try by Bob. The check is optional and stays empty where the status alone settles the
  // matter; a null body is sent as no body at all.
  struct Attempt {
    const char* what;
    std::string method, path;
    Json body;
    int status;
    std::function<void(const Json&)> check;
  };
  // Reaching for Ann's device or command by its real id gives 404, the same answer an unknown
  // command id gets. Listings succeed with 200 but hold only what is Bob's.
  const std::vector<Attempt> attempts = {
      {"send to another account's device", "POST", "/remote/send", {{"to", annId}, {"action", "shutdown"}}, 404, {}},
      {"answer another account's command", "POST", "/remote/result", {{"id", cmd["id"]}, {"status", "done"}}, 404, {}},
      {"pull another account's records", "POST", "/sync", syncBody(0, Json::array()), 200,
       [](const Json& r) { EXPECT_EQ(r["changes"], Json::array()); }},
      {"list another account's devices", "GET", "/me", nullptr, 200,
       [](const Json& r) { EXPECT_EQ(r["devices"].size(), 1u); EXPECT_EQ(r["email"], bobMail); }},
      {"see another account's remote devices", "GET", "/remote/devices", nullptr, 200,
       [](const Json& r) { EXPECT_EQ(r["devices"].size(), 1u); EXPECT_EQ(r["recent"], Json::array()); }},
      {"read another account's inbox", "GET", "/remote/inbox?since=0&wait=0", nullptr, 200,
       [](const Json& r) { EXPECT_EQ(r["commands"], Json::array()); }},
      {"read another account's phone feed", "GET", "/phone/feed?latest=1", nullptr, 200,
       [](const Json& r) { EXPECT_EQ(r["items"], Json::array()); }},
      {"read another account's feed changes", "GET", "/phone/feed?since=0&wait=0", nullptr, 200,
       [](const Json& r) { EXPECT_EQ(r["items"], Json::array()); }},
      {"read another account's phone commands", "GET", "/phone/commands?since=0&wait=0", nullptr, 200,
       [](const Json& r) { EXPECT_EQ(r["commands"], Json::array()); }},
  };
  for (const auto& a : attempts) {
    auto reply = client->request(a.method, a.path, a.body.is_null() ? "" : a.body.dump(), bob);
    EXPECT_EQ(reply.status, a.status) << a.what;
    if (a.check) a.check(reply.json());
  }
  // Bob's sign-out and account deletion leave Ann's account whole.
  EXPECT_EQ(client->request("DELETE", "/account", "", bob).status, 200);
  EXPECT_EQ(client->get("/me", bob).status, 401);
  EXPECT_EQ(client->get("/me", ann).status, 200);
  // The one command left is the "lock" sent by Ann's phone. Bob's "done" didn't close it, and his
  // "shutdown" was not queued beside it.
  EXPECT_EQ(client->get("/remote/inbox?since=0&wait=0", ann).json()["commands"].size(), 1u);
}

// Gathers all the stored data as plain text and searches it for the token and the password.
TEST_P(AccountServer, TokensAreStoredOnlyAsDigests) {
  start();
  std::string token = signIn(annMail, "Desk");
  ASSERT_FALSE(token.empty());
  client->post("/sync", syncBody(0, Json::array({change("notes", "n", 1, {{"t", 1}})})), token);
  std::string everything;
  if (GetParam() == "sqlite") {
    // Reads each file in the directory, not just the main database, so that data SQLite still
    // holds in a side file is searched too.
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::ifstream in(entry.path(), std::ios::binary);
      everything.append(std::istreambuf_iterator<char>(in), {});
    }
  } else {
    PGconn* conn = PQconnectdb(database.c_str());
    // The tables are named one by one, so a new table that could hold a token has to be added
    // here.
    for (const char* table : {"accounts", "devices", "signins", "records"}) {
      PGresult* res = PQexec(conn, (std::string("SELECT * FROM ") + table).c_str());
      for (int r = 0; r < PQntuples(res); ++r)
        for (int c = 0; c < PQnfields(res); ++c) everything += std::string(PQgetvalue(res, r, c)) + "\n";
      PQclear(res);
    }
    PQfinish(conn);
  }
  // Finding the address first proves that the search had real data; with nothing read, the two
  // checks after it would pass for no reason.
  EXPECT_NE(everything.find("ann@example.org"), std::string::npos) << "the check reads the stored data";
  EXPECT_EQ(everything.find(token), std::string::npos);
  EXPECT_EQ(everything.find(password), std::string::npos);
}

// Covers the size limits first and the two rate limits after them. The small limits passed to the
// server keep the loops below short.
TEST_P(AccountServer, LimitsAnswerBeforeTheBodyIsRead) {
  start({"--requests-per-minute", "30", "--sign-in-tries", "3"});
  std::string token = signIn(annMail, "Desk");
  // Declares 100,000,000 bytes but sends one, so the 413 can only be based on the header.
  auto declared = rawExchange(server->port(), "POST /remote/send HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                                                  "\r\nContent-Length: 100000000\r\n\r\n{");
  EXPECT_EQ(declared.rfind("HTTP/1.1 413", 0), 0u) << declared;
  // A chunked body declares no total, so the server has to count as it reads: the chunk is
  // 0x20000, or 131,072 bytes. The request has no token, and 413 instead of 401 shows that size is
  // judged first.
  auto chunked = rawExchange(server->port(), "POST /remote/hello HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                                             "20000\r\n" + std::string(0x20000, 'a') + "\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.rfind("HTTP/1.1 413", 0), 0u);
  auto header = rawExchange(server->port(), "GET /me HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n");
  EXPECT_EQ(header.rfind("HTTP/1.1 431", 0), 0u);

  // Together with the sign-in at the top these are five successes against a limit of three tries.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(signIn(annMail, "Desk").empty()) << "right passwords don't use up tries";
  for (int i = 0; i < 3; ++i)
    client->request("POST", "/auth/google/start", "state=zz&email=bob%40example.org&password=wrong", "",
                    "application/x-www-form-urlencoded");
  // Bob's three wrong passwords have used up his tries, so even the right one is now refused.
  // Ann's sign-ins above were not affected.
  auto locked = client->request("POST", "/auth/google/start", "state=zz&email=bob%40example.org&password=correct+horse", "",
                                "application/x-www-form-urlencoded");
  EXPECT_EQ(locked.status, 429) << "sign-in tries are counted per account";

  int limited = 0;
  // Sends 40 requests against a limit of 30 a minute. The test asks only for some refusals, since
  // the exact number depends on timing and on what was counted before.
  for (int i = 0; i < 40; ++i) limited += client->get("/me", token).status == 429;
  EXPECT_GT(limited, 0);
  EXPECT_EQ(client->get("/me", token).json()["error"], "Too many requests. Try again in a minute.");
}

// A stop must end a held poll with a normal 200 answer, not a dropped connection, and the process
// must still exit with 0.
TEST_P(AccountServer, TerminatingAnswersHeldPolls) {
  start();
  std::string token = signIn(annMail, "Desk");
  auto held = std::async(std::launch::async, [&] {
    auto start = std::chrono::steady_clock::now();
    auto reply = client->get("/phone/feed?since=0&wait=25", token);
    return std::make_pair(reply.status, std::chrono::steady_clock::now() - start);
  });
  // The poll has to be waiting already when the stop arrives, or there would be nothing held to
  // answer.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(server->terminate(), 0);
  auto [status, waited] = held.get();
  EXPECT_EQ(status, 200);
  EXPECT_LT(waited, 10s);
}

TEST_P(AccountServer, TerminatingWithAnIdleConnectionOpenExitsCleanly) {
  start();
  // A kept-alive connection that sends nothing more outlasts the stop's grace.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // HTTP/1.1 keeps the connection open unless told otherwise, and this request doesn't ask for it
  // to be closed.
  const std::string ask = "GET /me HTTP/1.1\r\nHost: localhost\r\n\r\n";
  ASSERT_EQ(write(fd, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
  std::string answer;
  char block[4096];
  // Reading the whole header before the stop makes sure that the server has accepted and served
  // this connection, so that it is idle and not merely queued.
  while (answer.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = read(fd, block, sizeof block);
    ASSERT_GT(got, 0);
    answer.append(block, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(answer.rfind("HTTP/1.1 401", 0), 0u) << answer;
  // The descriptor is closed only after this, so the server has to exit while the connection is
  // still open on the client's side.
  EXPECT_EQ(server->terminate(), 0);
  close(fd);
}

TEST_P(AccountServer, ServesHttpsWithItsCertificate) {
  start({"--tls-cert", std::string(MP_TLS_FIXTURES) + "/server.pem", "--tls-key", std::string(MP_TLS_FIXTURES) + "/server.key"});
  // The client takes its TLS setting from the server, so without this check the test could pass
  // over plain HTTP.
  ASSERT_TRUE(server->tls());
  std::string token = signIn(annMail, "Desk");
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(client->get("/me", token).json()["email"], annMail);
}

// Runs each TEST_P once per database and uses the parameter as the suffix of the test's name. The
// fixture compares against the same strings.
INSTANTIATE_TEST_SUITE_P(Databases, AccountServer, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// Two server processes share one database but have separate directories. The poll is held by the
// first and the command goes to the second, so the wake-up has to travel between processes.
TEST(AccountServerOnPostgres, ACommandThroughOneProcessWakesAPollHeldByAnother) {
  auto& pg = Postgres::shared();
  if (!pg.available()) GTEST_SKIP() << "PostgreSQL: " << pg.reason();
  TempDir dirA, dirB;
  std::string database = pg.newDatabase();
  // One account is enough for both, since accounts are in the shared database; the phone signs in
  // through the second process with it.
  ASSERT_EQ(addAccount(dirA.path(), database, annMail, "Ann", password), 0);
  ServerProcess a(dirA.path(), database), b(dirB.path(), database);
  Client ca(a.port()), cb(b.port());
  std::string desk = ca.signIn(annMail, password, "Desk"), phone = cb.signIn(annMail, password, "Phone");
  std::string deskId = ca.post("/remote/hello", {{"name", "Desk"}}, desk).json()["id"];
  auto held = std::async(std::launch::async, [&] {
    auto start = std::chrono::steady_clock::now();
    auto reply = ca.get("/remote/inbox?since=0&wait=25", desk);
    return std::make_pair(reply, std::chrono::steady_clock::now() - start);
  });
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(cb.post("/remote/send", {{"to", deskId}, {"action", "lock"}}, phone).status, 200);
  auto [reply, waited] = held.get();
  EXPECT_EQ(reply.json()["commands"].size(), 1u);
  EXPECT_LT(waited, 10s);
}

// Listening on all interfaces without a certificate must keep the server from starting, which the
// harness reports by throwing from the constructor.
TEST(AccountServerStart, RefusesPlainHttpOffLoopback) {
  TempDir dir;
  EXPECT_THROW(ServerProcess(dir.path(), "sqlite", {"--listen", "0.0.0.0:0"}), std::runtime_error);
}

}  // namespace
