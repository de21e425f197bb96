// The History page over the well-used data folder of the load benchmark
// (30,000 entries) at 900 × 800: a keystroke in the search field, the refresh
// after a new entry is logged, one "Show more" step, and the CSV export of the
// whole history. Each counts the page's refresh and the frame it draws.
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "support/fakes/fake_openers.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/pages/history/history_export.h"
#include "ui/pages/history/history_view.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

bench::LoadedPage& setup() {
  static bench::LoadedPage s;
  static test::FakeOpeners openers;
  s.context.openers = &openers;
  return s;
}

// A shown page, refreshed and drawn once.
std::unique_ptr<HistoryPage> shownPage() { return bench::shown<HistoryPage>({900, 800}, setup().context); }

// Drawn now, as the next frame would be.
void drawn(HistoryPage& page) { page.repaint(); }

void BM_HistorySearchKeystroke(benchmark::State& run) {
  auto page = shownPage();
  // "Entr" ↔ "Entry": every entry matches both; the list is rebuilt each time.
  bool longer = false;
  for (auto _ : run) {
    longer = !longer;
    page->setSearch(longer ? QStringLiteral("Entry") : QStringLiteral("Entr"));
    drawn(*page);
  }
}
BENCHMARK(BM_HistorySearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoryRefreshAfterNewEntry(benchmark::State& run) {
  auto page = shownPage();
  AppState& state = *setup().state;
  int n = 0;
  for (auto _ : run) {
    state.log(QStringLiteral("done"), QStringLiteral("New entry %1").arg(++n), {.notify = true});
    // The page's deferred refresh, then its frame.
    QCoreApplication::processEvents();
    drawn(*page);
  }
}
BENCHMARK(BM_HistoryRefreshAfterNewEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoryShowMoreStep(benchmark::State& run) {
  auto page = shownPage();
  for (auto _ : run) {
    page->showMore();
    drawn(*page);
    run.PauseTiming();
    page->choose(std::nullopt);  // back to the first 300
    run.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryShowMoreStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoryExport(benchmark::State& run) {
  QTemporaryDir home;
  const QString downloads = home.path() + QStringLiteral("/Downloads");
  QDir().mkpath(downloads);
  const HistoryExportFolders folders{.downloads = [&] { return downloads; }, .documents = {}};
  const QList<HistoryEntryPtr>& history = setup().state->history();
  for (auto _ : run) {
    const HistoryExportResult result = exportHistory(history, now(), folders);
    if (!result.ok) run.SkipWithError("the export failed");
  }
  run.counters["entries"] = static_cast<double>(history.size());
}
BENCHMARK(BM_HistoryExport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
