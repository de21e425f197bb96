// The sync service's view of a large account once a minute: the snapshot of
// 10,000 reminders, 5,000 notes and 2,000 local events, and the SHA-1 of each
// record's compact JSON by which it tells what changed.
#include "core/state/app_state.h"
#include "support/large_account.h"
#include "support/state_fixture.h"

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

const Time kNow = Time::fromLocal(2026, 12, 16, 9, 0);

void BM_SyncSnapshotWithDigests(benchmark::State& bench) {
  test::StateFixture f(kNow);
  f.putDocument("alertstate", Json{{"fired", Json::object()}});
  AppState& state = f.load();
  test::fillLargeAccount(state, kNow);
  std::size_t records = 0;
  for (auto _ : bench) {
    const SyncSnapshot snapshot = state.syncSnapshot();
    records = 0;
    for (const auto& [name, collection] : snapshot)
      for (const auto& [id, record] : collection) {
        benchmark::DoNotOptimize(record.digest());
        ++records;
      }
  }
  bench.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_SyncSnapshotWithDigests)->Unit(benchmark::kMillisecond);

void BM_SyncSnapshotOnly(benchmark::State& bench) {
  test::StateFixture f(kNow);
  f.putDocument("alertstate", Json{{"fired", Json::object()}});
  AppState& state = f.load();
  test::fillLargeAccount(state, kNow);
  for (auto _ : bench) benchmark::DoNotOptimize(state.syncSnapshot());
}
BENCHMARK(BM_SyncSnapshotOnly)->Unit(benchmark::kMillisecond);

}  // namespace
