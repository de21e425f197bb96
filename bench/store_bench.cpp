// Writing a 30,000-entry history document through the store: the time the UI
// thread spends per write, and the time until the document is on disk.
#include "core/store/store.h"

#include "support/await.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace mp;

namespace {

Json historyDocument(int entries) {
  static const char* kinds[] = {"created", "edited", "done", "snoozed", "alert", "note-edited", "deleted"};
  Json doc = Json::array();
  for (int i = 0; i < entries; ++i) {
    doc.push_back(Json::object({
        {"id", "h" + std::to_string(1'800'000'000'000LL - i * 60'000LL) + "-" + std::to_string(i % 1000)},
        {"at", 1'800'000'000'000LL - i * 60'000LL},
        {"kind", kinds[i % 7]},
        {"title", "Call the dentist about the appointment #" + std::to_string(i)},
        {"detail", i % 3 ? "Snoozed until 9:30 AM" : ""},
        {"ref", "2f1c9e0a-5b7d-4c3e-9a18-" + std::to_string(100000000000LL + i)},
        {"device", "desk-pc"},
    }));
  }
  return doc;
}

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double wallMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

const Json& history() {
  static const Json doc = historyDocument(30'000);
  return doc;
}

// One write of the history and its disk write, from the call to the file in place.
void BM_HistoryWrite(benchmark::State& state) {
  QTemporaryDir tmp;
  auto store = test::await(Store::at(tmp.path()));
  double uiCallMs = 0, uiCpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Json doc = history();
    state.ResumeTiming();

    const double wall0 = wallMs(), cpu0 = threadCpuMs();
    store->write("history", std::move(doc), seconds(2));
    auto flushing = store->flush();  // runs on the UI thread until the file work is handed over
    uiCallMs += wallMs() - wall0;
    test::await(std::move(flushing));
    uiCpuMs += threadCpuMs() - cpu0;
  }
  state.counters["ui_call_ms"] = uiCallMs / static_cast<double>(state.iterations());
  state.counters["ui_cpu_ms"] = uiCpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HistoryWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through a producer, which runs on the UI thread when the disk write starts.
void BM_HistoryWriteProducer(benchmark::State& state) {
  QTemporaryDir tmp;
  auto store = test::await(Store::at(tmp.path()));
  double uiCpuMs = 0;
  for (auto _ : state) {
    const double cpu0 = threadCpuMs();
    store->write("history", Store::Producer([] { return history(); }), seconds(2));
    test::await(store->flush());
    uiCpuMs += threadCpuMs() - cpu0;
  }
  state.counters["ui_cpu_ms"] = uiCpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HistoryWriteProducer)->Unit(benchmark::kMillisecond)->UseRealTime();

// A write that replaces a value still pending: the UI thread's whole share.
void BM_HistoryWriteReplacingPending(benchmark::State& state) {
  QTemporaryDir tmp;
  auto store = test::await(Store::at(tmp.path()));
  store->write("history", history(), seconds(3600));
  for (auto _ : state) {
    state.PauseTiming();
    Json doc = history();
    state.ResumeTiming();
    store->write("history", std::move(doc), seconds(3600));
  }
}
BENCHMARK(BM_HistoryWriteReplacingPending)->Unit(benchmark::kMillisecond)->Iterations(30);

// For reference: the compact text of the document, which the worker produces.
void BM_HistoryDumpCompact(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dumpCompact(history()));
}
BENCHMARK(BM_HistoryDumpCompact)->Unit(benchmark::kMillisecond);

}  // namespace
