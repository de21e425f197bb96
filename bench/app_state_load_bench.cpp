// Start-up load of a well-used data folder: 10,000 reminders, 5,000 notes,
// 2,000 events and 30,000 history entries, read through the store into a state.
#include "core/state/app_state.h"
#include "core/store/file_worker.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/load_folder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace mp;

namespace {

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One folder for the whole run; the first load in the process is the one whose
// memory is counted: the peak before it is the process with the folder made,
// the peak after it includes the load and the state it leaves.
struct Setup {
  QTemporaryDir dir;
  std::shared_ptr<Store> store;
  double peakGrowthMb = 0;
  double peakMb = 0;

  Setup() {
    bench::makeLoadFolder(dir.path());
    store = test::await(Store::at(dir.path()));
    const long before = peakRssKb();
    std::shared_ptr<AppState> first = test::await(AppState::loadFrom(store));
    const long after = peakRssKb();
    peakGrowthMb = static_cast<double>(after - before) / 1024.0;
    peakMb = static_cast<double>(after) / 1024.0;
  }
};

void BM_AppStateLoad(benchmark::State& state) {
  static Setup setup;
  for (auto _ : state) {
    std::shared_ptr<AppState> loaded = test::await(AppState::loadFrom(setup.store));
    benchmark::DoNotOptimize(loaded.get());
    state.PauseTiming();
    // Freeing is not part of the load, nor are the documents the load left
    // the file worker to free.
    loaded.reset();
    test::await(FileWorker::instance().run<void>([] {}));
    state.ResumeTiming();
  }
  state.counters["peak_rss_growth_MB"] = setup.peakGrowthMb;
  state.counters["peak_rss_MB"] = setup.peakMb;
}
BENCHMARK(BM_AppStateLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
