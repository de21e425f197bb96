// The account server against peers that mean harm: the real executable on loopback,
// over SQLite and over a private PostgreSQL.

#include "account_server_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iostream>

using namespace mpt;
using namespace std::chrono_literals;

// GCC says so with a macro of its own, clang through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MP_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(MP_ADDRESS_SANITIZER)
// Lets the memory test below skip itself: the sanitizer's shadow memory and its delayed freeing
// would count in the server's resident size.
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

namespace {

// A suite name of its own, so the tests can be instantiated at the end of the file once for each
// database. GetParam() gives the database's name.
class HostilePeers : public AccountServerTest {};

// nested(3, "1") gives [[[1]]]. With an empty inner text the innermost list is empty and the depth
// stays the same.
std::string nested(std::size_t depth, const std::string& inner) {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST_P(HostilePeers, DeeplyNestedBodiesAreRefusedAndTheServerGoesOn) {
  start();
  std::string token = signIn(annMail, "Desk");
  ASSERT_FALSE(token.empty());
  struct Case {
    const char* path;
    std::string body;
    int status;
  };
  // The last two cases bracket the depth that passes: 300 lists are refused, 200 are taken. The
  // second body has 17 characters, 131,036 brackets and a closing brace, 131,054 bytes in all,
  // just under 128 KiB.
  const std::vector<Case> cases = {
      {"/sync", R"({"since":0,"changes":[{"c":"notes","id":"n","u":1,"data":{"x":)" + nested(60000, "1") + "}}]}", 400},
      {"/phone/notify", R"({"title":"t","x":)" + nested(65518, "") + "}", 400},
      {"/remote/hello", R"({"state":{"x":)" + nested(300, "") + "}}", 400},
      {"/phone/notify", R"({"title":"t","x":)" + nested(200, "") + "}", 200},
  };
  for (const auto& c : cases) {
    auto reply = client->request("POST", c.path, c.body, token);
    EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body.size();
    // A parser that recurses once for each bracket would run out of stack and take the whole
    // process down, so every refusal is followed by an ordinary request. The assertion stops at
    // the first body the server did not survive.
    ASSERT_EQ(client->get("/me", token).status, 200) << "the server still answers after " << c.path;
  }
}

TEST_P(HostilePeers, ConcurrentPollsOfOneApprovedSignInYieldOneToken) {
  start();
  for (int round = 0; round < 5; ++round) {
    // A new state for each round, because the round before has used its sign-in up.
    const std::string state = "race" + std::to_string(round);
    ASSERT_EQ(client->get("/auth/google/start?state=" + state + "&device=Desk", "").status, 200);
    auto approved = client->request("POST", "/auth/google/start", "state=" + state + "&email=ann%40example.org&password=correct+horse",
                                    "", "application/x-www-form-urlencoded");
    ASSERT_EQ(approved.status, 200);
    // Sixteen equal requests, each sent on a connection of its own while the others are open. If
    // the server looked the approval up and removed it in two separate steps, two polls could both
    // find it and both get a token.
    std::vector<std::string> polls(16, rawRequest("POST", "/auth/poll", Json{{"state", state}}.dump()));
    int tokens = 0;
    for (const auto& reply : concurrentRequests(server->port(), polls)) {
      if (reply.status == 200) ++tokens;
      else EXPECT_EQ(reply.status, 410);
    }
    // One poll gets 200 and the other fifteen 410. Zero would be wrong as well: the approval would
    // be lost.
    EXPECT_EQ(tokens, 1) << "round " << round;
  }
}

TEST_P(HostilePeers, MalformedUtf8LabelsAreMendedAlike) {
  start();
  std::string state = "utf8";
  // FF can't occur in UTF-8, and C3 opens a two-byte character that never gets its second byte.
  // Each of them becomes one U+FFFD, the bytes EF BF BD, which the device name is checked for
  // below.
  ASSERT_EQ(client->get("/auth/google/start?state=" + state + "&device=Desk%FF%C3", "").status, 200);
  // With a stray byte the address matches no account, so the answer is 401. The sign-in stays open
  // all the same: the next request approves the same state.
  ASSERT_EQ(client->request("POST", "/auth/google/start", "state=utf8&email=ann%40example.org%FF&password=correct+horse", "",
                            "application/x-www-form-urlencoded")
                .status,
            401);
  ASSERT_EQ(client->request("POST", "/auth/google/start", "state=utf8&email=ann%40example.org&password=correct+horse", "",
                            "application/x-www-form-urlencoded")
                .status,
            200);
  auto poll = client->post("/auth/poll", {{"state", state}}, "");
  ASSERT_EQ(poll.status, 200);
  std::string token = poll.json()["token"];
  auto me = client->get("/me", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.json()["devices"][0]["device"], "Desk\xEF\xBF\xBD\xEF\xBF\xBD");

  // A text cut at its limit never ends inside a character.
  std::string deskId = client->post("/remote/hello", {{"name", "Desk"}}, token).json()["id"];
  auto sent = client->post("/remote/send", {{"to", deskId}, {"action", "message"}}, token).json();
  // 31 letters and the two bytes of é make 33 bytes, and 31 come back. A cut after byte 32 would
  // leave C3 alone at the end, so the whole character goes.
  auto result = client->post("/remote/result", {{"id", sent["id"]}, {"status", std::string(31, 'a') + "\xC3\xA9"}}, token);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(client->get("/remote/devices", token).json()["recent"][0]["status"], std::string(31, 'a'));
}

TEST_P(HostilePeers, TheStandingPhoneFeedIsBounded) {
  start();
  std::string pc = signIn(annMail, "Desk"), phone = signIn(annMail, "Phone");
  // Every key is different, so these are 130 separate notifications. With 100 kept, the first 30,
  // k0 to k29, are gone and k30 is the oldest left.
  for (int i = 0; i < 130; ++i)
    ASSERT_EQ(client->post("/phone/notify", {{"key", "k" + std::to_string(i)}, {"title", "n"}}, phone).status, 200);
  auto items = client->get("/phone/feed?latest=1", pc).json()["items"];
  // Asserted, since front() and back() below need a list that is not empty.
  ASSERT_EQ(items.size(), 100u);
  EXPECT_EQ(items.front()["key"], "k30") << "the newest are kept, oldest first";
  EXPECT_EQ(items.back()["key"], "k129");
}

TEST_P(HostilePeers, ASignInFloodChecksOnlyTheAllowedTriesAndOthersGoOn) {
  // All 300 connections come from one address at once. The raised limit lets them through to the
  // sign-in, so the 429 answers counted below come from the limit on tries.
  start({"--connections-per-address", "400"});
  // Bob signs in before the flood, because afterwards the tries allowed to this address may be
  // used up.
  std::string bob = signIn(bobMail, "Bob PC");
  std::vector<std::string> wrong;
  for (int i = 0; i < 300; ++i)
    wrong.push_back(rawRequest("POST", "/auth/google/start", "state=flood" + std::to_string(i) + "&email=ann%40example.org&password=wrong",
                               "", "application/x-www-form-urlencoded"));
  // The flood runs on a thread of its own, so that /me can be timed beside it. It reads wrong by
  // reference, which holds because flood.get() waits for it within this test.
  auto flood = std::async(std::launch::async, [&] { return concurrentRequests(server->port(), wrong); });
  auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(client->get("/me", bob).status, 200);
  auto meTook = std::chrono::steady_clock::now() - began;
  int checked = 0, refused = 0;
  for (const auto& reply : flood.get()) {
    checked += reply.status == 401;
    refused += reply.status == 429;
  }
  EXPECT_LE(checked, 10) << "only the allowed tries reach the password check";
  // Every request must end in one of the two answers. A dropped connection or another status would
  // make the sum fall short of 300.
  EXPECT_EQ(checked + refused, 300);
  std::cout << "300 wrong passwords at once: " << checked << " checked; another account's /me took "
            << std::chrono::duration_cast<std::chrono::milliseconds>(meTook).count() << " ms\n";
}

TEST_P(HostilePeers, SignInPagesOfOneAddressAreBounded) {
  // Four tries allow 4 × 3 = 12 pages, so 8 of the 20 are refused. No signIn here: it opens such a
  // page itself and would take one of the twelve.
  start({"--sign-in-tries", "4"});
  int opened = 0, refused = 0;
  for (int i = 0; i < 20; ++i) {
    int status = client->get("/auth/google/start?state=page" + std::to_string(i) + "&device=Desk", "").status;
    opened += status == 200;
    refused += status == 429;
  }
  EXPECT_EQ(opened, 12) << "three pages for every sign-in try";
  EXPECT_EQ(refused, 8);
}

TEST_P(HostilePeers, SlowConnectionsOfOneAddressLeaveRoomForOthers) {
  // The server runs at the common limit of 1,024 open files; this process needs more.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_max < 2048) GTEST_SKIP() << "needs 2,048 open files";
  rlimit serverFiles = files;
  serverFiles.rlim_cur = 1024;
  // A child process inherits the limits in force when it is forked, so the lower one has to be set
  // before start(). This process raises its own only after that.
  setrlimit(RLIMIT_NOFILE, &serverFiles);
  start();
  rlimit mine = files;
  mine.rlim_cur = mine.rlim_max;
  setrlimit(RLIMIT_NOFILE, &mine);
  std::string token = signIn(annMail, "Desk");
  ASSERT_FALSE(token.empty());
  std::vector<HeldConnection> slow;
  for (int i = 0; i < 1100; ++i) slow.emplace_back(server->port(), "127.0.0.2", "GET /me HTTP/1.1\r\nHost: x\r\n");
  auto began = std::chrono::steady_clock::now();
  auto me = parseRaw(rawExchange(server->port(), rawRequest("GET", "/me", "", token)));
  auto took = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(me.status, 200);
  std::cout << "/me beside 1,100 slow connections: " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms\n";
  // Servers of later tests start from the limits found at the beginning. Lowering the limit leaves
  // descriptors already open as they are.
  setrlimit(RLIMIT_NOFILE, &files);
}

// Kilobytes of a line of /proc/PID/status such as "VmHWM".
long statusKb(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // The colon is part of the match, so a longer name with the same beginning is not taken. atol
  // skips the blanks before the number and stops at "kB"; -1 means there is no such line or
  // process.
  while (std::getline(in, line))
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  return -1;
}

TEST_P(HostilePeers, LargeSyncBodiesAtOnceStayWithinMemory) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "memory figures mean nothing under AddressSanitizer";
  if (GetParam() != "sqlite") GTEST_SKIP() << "the server's memory is the same over either database";
  start();
  std::vector<std::string> tokens;
  for (int d = 0; d < 4; ++d) tokens.push_back(signIn(annMail, "Desk " + std::to_string(d)));
  std::vector<std::string> pushes;
  // Each body holds 1,500 texts of 21,000 bytes, 31.5 million bytes before the JSON around them,
  // and stays under 32 MiB. The ids start with n, so no two pushes write the same note; each of
  // the four devices sends two pushes.
  for (int n = 0; n < 8; ++n) {
    Json changes = Json::array();
    for (int i = 0; i < 1500; ++i)
      changes.push_back(change("notes", std::to_string(n) + "-" + std::to_string(i), 1, {{"t", std::string(21000, 'a' + n)}}));
    // Far past every position: the answers stay small, so the memory is the pushes' own.
    std::string body = syncBody(std::int64_t(1) << 40, std::move(changes)).dump();
    ASSERT_LT(body.size(), 32u * 1024 * 1024);
    pushes.push_back(rawRequest("POST", "/sync", body, tokens[n % tokens.size()]));
  }
  const long before = statusKb(server->pid(), "VmRSS");
  int ok = 0;
  for (const auto& reply : concurrentRequests(server->port(), pushes)) ok += reply.status == 200;
  EXPECT_EQ(ok, 8);
  // VmHWM is the highest resident size since the process started, so it catches a peak that is
  // over by now. VmRSS is the size at this moment.
  const long peak = statusKb(server->pid(), "VmHWM"), after = statusKb(server->pid(), "VmRSS");
  std::cout << "8 sync bodies of 32 MB at once: peak " << peak / 1024 << " MB, " << before / 1024 << " MB before, "
            << after / 1024 << " MB after\n";
  // The limit is 1 GiB. The eight bodies alone are about 252 MB, so the server has room for
  // roughly four times their size.
  EXPECT_LT(peak, 1024L * 1024) << "kilobytes";
  // 128 MiB is about half of what the bodies take, so a server that kept them all would exceed it.
  EXPECT_LT(after, before + 128L * 1024) << "the memory goes back after the requests";
}

// The parameter also becomes the end of the test's name, as in
// Databases/HostilePeers.TheStandingPhoneFeedIsBounded/sqlite.
INSTANTIATE_TEST_SUITE_P(Databases, HostilePeers, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
