// The phone link under load on loopback: 32 paired phones send 2,000
// notifications, every tenth with a picture of 3 MiB of Base64 text, each on a
// connection of its own. Reports notifications per second, the 99th percentile
// of the time from connecting to the full reply, and the UI thread's CPU time per
// request (the event loop included).
#include "core/phone/lan/phone_lan.h"
#include "core/phone/phone_tokens.h"
#include "core/time/clock.h"

#include "support/lan_client.h"

#include <QCoreApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

using namespace mp;

namespace {

// Plays both ends of the link in one process: worker threads act as phones and wait for each
// reply, while the benchmark's own thread turns the event loop until the last worker is done. A
// stub hub holds the token hashes and counts what arrives. The phones must be in the hub before
// the workers start, and the workers must be joined before their timings are sorted.
constexpr int kPhones = 32;
constexpr int kNotifications = 2000;
constexpr int kPictureEvery = 10;
constexpr std::size_t kPictureChars = 3 * 1024 * 1024;

// The hub's side, doing no work of its own, so the figures are the receiver's.
class CountingHub final : public LanPhoneHub {
 public:
  std::optional<QString> phoneWithTokenHash(const QString& tokenHash) const override {
    for (const auto& [id, hash] : phones)
      if (hash == tokenHash) return id;
    return std::nullopt;
  }
  void markSeen(const QString&, Time) override {}
  void addPairedPhone(const NewPairedPhone& phone) override { phones.emplace_back(phone.id, phone.tokenHash); }
  QCoro::Task<bool> receive(Json, QString) override {
    ++received;
    co_return true;
  }
  void removeByKey(const QString&) override {}

  std::vector<std::pair<QString, QString>> phones;
  int received = 0;
};

// Counts the calling thread alone, so the work of the phone threads stays out of the difference
// taken around a run.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void BM_PhoneLanLoad(benchmark::State& state) {
  CountingHub hub;
  PhoneLan lan(hub, PhoneLanOptions{.tcpPort = 0, .udpPort = 0});
  lan.start();
  if (!lan.running()) {
    state.SkipWithError("receiver did not start");
    return;
  }
  const std::uint16_t port = lan.boundTcpPort();
  std::vector<std::string> tokens;
  for (int i = 0; i < kPhones; ++i) {
    const QString token = _randomToken();
    // The hub keeps only the hash; the plain token goes into tokens at index i, for worker i to
    // send.
    hub.addPairedPhone({.id = _randomToken(8), .name = QStringLiteral("Phone %1").arg(i), .tokenHash = _hash(token), .paired = now()});
    tokens.push_back(token.toStdString());
  }
  // One character repeated is still valid Base64, and 3,145,728 is divisible by 4, so no padding
  // is needed. The workers share this one string and only read it.
  const std::string picture(kPictureChars, 'A');

  for (auto _ : state) {
    std::vector<double> latencies(kNotifications);
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    std::atomic<int> running{kPhones};
    const double cpuBefore = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> phones;
    for (int p = 0; p < kPhones; ++p) {
      phones.emplace_back([&, p] {
        // The atomic counter hands out each number once, so a fast phone takes more than a slow
        // one and no two write the same latency slot.
        for (int n; (n = next++) < kNotifications;) {
          Json body{{"key", "k" + std::to_string(n)}, {"app", "com.example.chat"}, {"appName", "Chat"},
                    {"title", "Message " + std::to_string(n)}, {"text", "See you at eight"}, {"posted", 1'800'000'000'000LL}};
          if (n % kPictureEvery == 0) {
            body["image"] = picture;
            body["imageKind"] = "picture";
          }
          const std::string request = test::httpRequest("POST", "/mp/notify", dumpCompact(body),
                                                        {"Authorization: Bearer " + tokens[static_cast<std::size_t>(p)]});
          // The clock starts once the request is built, so encoding a picture does not count as
          // latency, though it does count in the run's total time.
          const auto sent = std::chrono::steady_clock::now();
          const test::RawReply reply = test::exchange(port, request);
          latencies[static_cast<std::size_t>(n)] =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
          if (reply.status != 200) ++failed;
        }
        // The loop below sleeps until an event comes. The last phone to finish posts an empty call
        // to wake it; without that, it could sleep on after running has reached 0.
        if (--running == 0) QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
      });
    }
    while (running > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (auto& t : phones) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuMs = threadCpuMs() - cpuBefore;
    state.SetIterationTime(seconds);
    std::sort(latencies.begin(), latencies.end());
    state.counters["notifications_per_s"] = kNotifications / seconds;
    state.counters["p50_ms"] = latencies[kNotifications / 2];
    // Index 1980 of 2,000 sorted values, which leaves 19 at or above it.
    state.counters["p99_ms"] = latencies[kNotifications * 99 / 100];
    state.counters["ui_us_per_request"] = cpuMs * 1000.0 / kNotifications;
    state.counters["failed"] = failed.load();
  }
  state.counters["stored"] = hub.received;
}
BENCHMARK(BM_PhoneLanLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
