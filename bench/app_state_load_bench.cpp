// Start-up load of a well-used data folder: 10,000 reminders, 5,000 notes,
// 2,000 events and 30,000 history entries, read through the store into a state.
// Timed twice: repeated loads into this process's warm heap, and the first load
// of a fresh process, which is what a user's start pays.
#include "core/state/app_state.h"
#include "core/store/file_worker.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/load_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include <sys/resource.h>

using namespace mp;

namespace {

// The fresh process is this program again, running only the one-load benchmark
// on the folder and writing its figures to the file these name.
constexpr char kFolderVariable[] = "MP_FIRST_LOAD_FOLDER";
constexpr char kReportVariable[] = "MP_FIRST_LOAD_REPORT";
constexpr char kOneLoadName[] = "BM_AppStateOneLoadHere";

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

Setup& setup() {
  static Setup made;
  return made;
}

void BM_AppStateLoad(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    std::shared_ptr<AppState> loaded = test::await(AppState::loadFrom(s.store));
    benchmark::DoNotOptimize(loaded.get());
    state.PauseTiming();
    // Freeing is not part of the load, nor are the documents the load left
    // the file worker to free.
    loaded.reset();
    test::await(FileWorker::instance().run<void>([] {}));
    state.ResumeTiming();
  }
  state.counters["peak_rss_growth_MB"] = s.peakGrowthMb;
  state.counters["peak_rss_MB"] = s.peakMb;
}
BENCHMARK(BM_AppStateLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The first load of a fresh process: its heap and the store's threads are new.
// Each iteration starts this program again; the time is the child's own
// measure of the load alone (from opening the store to the loaded state).
void BM_AppStateFirstLoadInFreshProcess(benchmark::State& state) {
  Setup& s = setup();
  QTemporaryDir reports;
  const QString report = reports.path() + QStringLiteral("/first-load");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kFolderVariable), s.dir.path());
  env.insert(QString::fromLatin1(kReportVariable), report);
  double cpuMs = 0;
  double faults = 0;
  for (auto _ : state) {
    QFile::remove(report);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^%1/").arg(QLatin1String(kOneLoadName)),
                 QStringLiteral("--benchmark_format=json")});
    child.waitForFinished(60000);
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) {
      state.SkipWithError("the fresh process did not report its load");
      return;
    }
    const QList<QByteArray> figures = file.readAll().trimmed().split(' ');
    state.SetIterationTime(figures.value(0).toDouble() / 1000.0);
    cpuMs += figures.value(1).toDouble();
    faults += figures.value(2).toDouble();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["load_cpu_ms"] = cpuMs / runs;
  state.counters["minor_faults"] = faults / runs;
}
BENCHMARK(BM_AppStateFirstLoadInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Runs only in the child started above: one load, its wall and CPU time and
// page faults written to the report file.
void BM_AppStateOneLoadHere(benchmark::State& state) {
  const QString folder = qEnvironmentVariable(kFolderVariable);
  const QString report = qEnvironmentVariable(kReportVariable);
  for (auto _ : state) {
    const double wall0 = wallMs();
    const double cpu0 = processCpuMs();
    const long faults0 = minorFaults();
    std::shared_ptr<AppState> loaded = test::await(AppState::loadFrom(test::await(Store::at(folder))));
    const double wall = wallMs() - wall0;
    const double cpu = processCpuMs() - cpu0;
    const long faults = minorFaults() - faults0;
    benchmark::DoNotOptimize(loaded.get());
    QFile out(report);
    if (out.open(QIODevice::WriteOnly))
      out.write(QByteArray::number(wall) + ' ' + QByteArray::number(cpu) + ' ' + QByteArray::number(faults));
  }
}

// Registered only in the child, so a plain run never shows it.
[[maybe_unused]] const bool oneLoadRegistered = qEnvironmentVariableIsSet(kFolderVariable) &&
                               benchmark::RegisterBenchmark(kOneLoadName, BM_AppStateOneLoadHere)->Iterations(1);

}  // namespace
