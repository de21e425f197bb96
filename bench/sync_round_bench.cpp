// An idle sync round on a large account (17,016 records): the time the UI
// thread spends on a round in which nothing changed, against a scripted
// server on loopback that answers at once with nothing new.
#include "core/sync/sync_service.h"

#include "support/await.h"
#include "support/fake_time.h"
#include "support/large_account.h"
#include "support/loopback_http_server.h"
#include "support/sync_device.h"

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

void BM_IdleSyncRound(benchmark::State& bench) {
  test::FakeTime time;
  test::LoopbackHttpServer server;
  server.route(QStringLiteral("/sync"), {.body = R"({"changes":[],"seq":1})"});
  test::SyncDevice device({.syncServer = server.url(QString()).toString(),
                           .token = QStringLiteral("tok"),
                           .syncState = Json{{"first", false}}});
  test::fillLargeAccount(*device.state, now());
  test::await(device.service->syncNow());  // in step: every record sent once
  for (auto _ : bench) test::await(device.service->syncNow());
  if (device.service->status() != SyncStatus::idle) bench.SkipWithError("the round failed");
  bench.counters["requests"] = static_cast<double>(server.requests().size());
}
BENCHMARK(BM_IdleSyncRound)->Unit(benchmark::kMillisecond);

}  // namespace
