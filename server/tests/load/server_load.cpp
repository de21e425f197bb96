// Load on loopback for at most a minute: 500 held inbox polls while 200 sync rounds a second run over
// many accounts. Prints the round times (p50/p99), how soon a held poll answers a command, and the
// server's memory.

#include "server_harness.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

using namespace mpt;
using Clock = std::chrono::steady_clock;

namespace {

// 10 accounts with 5 devices each make 50 devices, and 10 polls for each of them the 500 held
// polls.
constexpr int accounts = 10, devicesPerAccount = 5, pollsPerDevice = 10;
constexpr int syncThreads = 8, roundsPerSecond = 200;
constexpr auto loadTime = std::chrono::seconds(20);

// The 6 is the length of "VmRSS:"; stol skips the blanks and stops before "kB". A process that is
// gone gives 0, which leaves a maximum unchanged.
long rssKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Takes a copy, because it sorts. For 200 values and p 0.99 it returns index 198; the min keeps p
// = 1 inside the list. An empty list gives 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  // Raised before the server is started, which inherits the limit.
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);  // 500 polls on both ends pass 1,024 descriptors

  auto began = Clock::now();
  TempDir dir;
  for (int a = 0; a < accounts; ++a) addAccount(dir.path(), "sqlite", "u" + std::to_string(a) + "@load.test", "U", "load password");
  // The limits on tries, requests and connections are set far above what this load needs, as
  // everything comes from one address and refusals would spoil the figures.
  ServerProcess server(dir.path(), "sqlite",
                       {"--sign-in-tries", "100000", "--requests-per-minute", "1000000", "--held-polls", "64",
                        "--connections-per-address", "100000"});
  Client client(server.port());

  // sentAt is the time in microseconds of a command not yet seen by a poll, 0 if there is none. An
  // atomic can't be moved, so the list holds pointers, and these stay valid for the pollers.
  struct Device {
    std::string token, id;
    int account;
    std::atomic<std::int64_t> sentAt{0};
  };
  std::vector<std::unique_ptr<Device>> devices;
  {
    std::mutex m;
    std::vector<std::thread> signers;
    for (int t = 0; t < 4; ++t)
      signers.emplace_back([&, t] {
        // Thread t takes devices t, t + 4, t + 8 and so on, so each device is signed in once. The
        // account follows from the number: device 12 belongs to account 2.
        for (int i = t; i < accounts * devicesPerAccount; i += 4) {
          auto d = std::make_unique<Device>();
          d->account = i / devicesPerAccount;
          d->token = client.signIn("u" + std::to_string(d->account) + "@load.test", "load password", "Load " + std::to_string(i));
          d->id = client.post("/remote/hello", {{"name", "Load"}}, d->token).json()["id"];
          std::lock_guard lock(m);
          devices.push_back(std::move(d));
        }
      });
    for (auto& t : signers) t.join();
  }
  // The threads finish in any order. Sorted, each account has five neighbouring places, which the
  // commands below rely on to find two devices of one account.
  std::sort(devices.begin(), devices.end(), [](auto& a, auto& b) { return a->account < b->account; });
  std::printf("set-up: %d accounts, %zu devices in %.1f s\n", accounts, devices.size(),
              std::chrono::duration<double>(Clock::now() - began).count());

  std::atomic<bool> stop{false};
  std::atomic<int> held{0}, pollErrors{0};
  std::mutex resultsMutex;
  std::vector<double> wakes, rounds;
  std::atomic<int> roundErrors{0};
  // The steady clock doesn't jump when the system time is set, so differences between threads of
  // this process are sound.
  auto nowUs = [] { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count(); };

  std::vector<std::thread> pollers;
  for (auto& d : devices)
    for (int p = 0; p < pollsPerDevice; ++p)
      pollers.emplace_back([&, dev = d.get()] {
        std::int64_t since = 0;
        while (!stop) {
          // Counted before the request goes out, so held means polls begun, which the wait below
          // compares with the number of pollers.
          ++held;
          Reply r;
          try {
            r = client.get("/remote/inbox?since=" + std::to_string(since) + "&wait=25", dev->token);
          } catch (const std::exception&) {
            // A broken connection is treated like a bad answer: counted as an error, followed by a
            // pause so that a failing server isn't asked without end.
            r.status = 0;
          }
          --held;
          if (r.status != 200) {
            ++pollErrors;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
          }
          auto commands = r.json()["commands"];
          // Moves past the highest command seen, so the next poll waits for a new one and isn't
          // answered with the same again.
          for (auto& c : commands) since = std::max<std::int64_t>(since, c["id"]);
          // One command can wake all ten polls of the device. The exchange hands the sending time
          // to one of them, so a command is measured at most once.
          std::int64_t sent = dev->sentAt.exchange(0);
          if (!commands.empty() && sent) {
            std::lock_guard lock(resultsMutex);
            wakes.push_back((nowUs() - sent) / 1000.0);
          }
        }
      });
  // The 40 seconds count from the program's start, set-up included. When they are over the load
  // begins with the polls there are, and their number is printed.
  while (held < int(pollers.size()) && Clock::now() - began < std::chrono::seconds(40))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::printf("held polls: %d\n", held.load());
  long rssBefore = rssKb(server.pid()), rssPeak = rssBefore;

  auto loadStart = Clock::now();
  std::vector<std::thread> syncers;
  for (int t = 0; t < syncThreads; ++t)
    syncers.emplace_back([&, t] {
      // 1,000,000 × 8 / 200 = 40,000 microseconds: each of the eight threads plans 25 rounds a
      // second.
      auto interval = std::chrono::microseconds(1'000'000 * syncThreads / roundsPerSecond);
      // next grows by the interval and not from the end of a round, so a slow round shortens the
      // pause after it.
      auto next = Clock::now();
      std::vector<std::int64_t> since(devices.size(), 0);
      // Thread t takes rounds t, t + 8, t + 16, so no number comes twice. Several threads reach
      // the same device, thread 0 for one all the even ones, and each keeps its own position for
      // it.
      for (std::size_t n = t; Clock::now() - loadStart < loadTime; n += syncThreads) {
        std::size_t i = n % devices.size();
        Json changes = Json::array();
        // With 50 devices n % 50 is the device's own index, so each device keeps rewriting the
        // same five notes with a newer u, and the number of notes stays bounded.
        for (int c = 0; c < 5; ++c)
          changes.push_back({{"c", "notes"}, {"id", std::to_string(n % 50) + "-" + std::to_string(c)}, {"u", nowUs()},
                             {"data", {{"text", "a note of some length to look like one " + std::to_string(n)}}}});
        auto start = Clock::now();
        try {
          auto r = client.post("/sync", {{"since", since[i]}, {"changes", changes}, {"device", "Load"}}, devices[i]->token);
          if (r.status == 200) since[i] = r.json()["seq"];
          else ++roundErrors;
        } catch (const std::exception&) {
          ++roundErrors;
        }
        std::lock_guard lock(resultsMutex);
        rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        next += interval;
        std::this_thread::sleep_until(next);
      }
    });
  // Commands to one device after another, from a second device of its account.
  for (std::size_t k = 0; Clock::now() - loadStart < loadTime; ++k) {
    // The first device of each account in turn: k = 12 gives 60 % 50 = 10, in account 2, and
    // device 11 sends. target + 1 stays in the list as long as an account has two devices or more.
    std::size_t target = (k * devicesPerAccount) % devices.size();
    auto& to = *devices[target];
    auto& from = *devices[target + 1];
    // Set before the request, because the held poll can answer before the post returns.
    to.sentAt = nowUs();
    client.post("/remote/send", {{"to", to.id}, {"action", "message"}, {"text", "ping"}}, from.token);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // Sampled about four times a second, so a shorter peak between two samples is not seen.
    rssPeak = std::max(rssPeak, rssKb(server.pid()));
  }
  for (auto& t : syncers) t.join();
  double seconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
  std::printf("sync rounds: %zu in %.1f s (%.0f/s), errors %d, p50 %.1f ms, p99 %.1f ms\n", rounds.size(), seconds,
              rounds.size() / seconds, roundErrors.load(), percentile(rounds, 0.5), percentile(rounds, 0.99));
  std::printf("wake of a held poll: %zu commands, p50 %.1f ms, p99 %.1f ms; poll errors %d\n", wakes.size(),
              percentile(wakes, 0.5), percentile(wakes, 0.99), pollErrors.load());
  std::printf("server memory: %ld KiB with the polls held, %ld KiB at most under load\n", rssBefore, rssPeak);
  // Set before the server ends, so that a poller whose poll is answered leaves its loop instead of
  // asking a server that is gone.
  stop = true;
  server.terminate();  // answers the held polls
  for (auto& t : pollers) t.join();
  std::printf("total %.1f s\n", std::chrono::duration<double>(Clock::now() - began).count());
  return 0;
}
