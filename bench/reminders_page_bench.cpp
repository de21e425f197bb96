// The Reminders page over the well-used data folder of the load benchmark
// (10,000 reminders, about 8,000 of them open): the snapshot of "All" with
// every sidebar count, the page built to its first frame at 1280 × 800, its
// refresh (with the repaint) after one completion, and one search keystroke.
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/pages/reminders/reminders_snapshot.h"
#include "ui/pages/reminders/reminders_view.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

// Two days after the first of the folder's reminders, at 09:00.
Time benchDay() { return bench::loadFolderStart().startOfDay().addDays(2) + hours(9); }

struct Setup {
  test::FakeTime time{benchDay()};
  bench::LoadedPage loaded;

  std::unique_ptr<RemindersPage> shown() { return bench::shown<RemindersPage>({1280, 800}, loaded.context); }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_RemindersSnapshotWithCounts(benchmark::State& run) {
  Setup& s = setup();
  const AppState& state = *s.loaded.state;
  int rows = 0;
  for (auto _ : run) {
    const RemindersSnapshot snap =
        remindersSnapshot(state.reminders(), state.lists(), {}, s.time.now(), s.loaded.theme.colors);
    rows = snap.count;
    benchmark::DoNotOptimize(snap.smart.size());
  }
  run.counters["rows"] = rows;
}
BENCHMARK(BM_RemindersSnapshotWithCounts)->Unit(benchmark::kMillisecond);

void BM_RemindersFirstShow(benchmark::State& run) {
  Setup& s = setup();
  bench::timeFirstFrames(run, [&] { return s.shown(); });
}
BENCHMARK(BM_RemindersFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemindersRefreshAfterCompleting(benchmark::State& run) {
  Setup& s = setup();
  auto page = s.shown();
  const ReminderPtr first = page->snapshot().rows.value(0);
  if (!first) {
    run.SkipWithError("no open reminder");
    return;
  }
  bool done = false;
  for (auto _ : run) {
    run.PauseTiming();
    // The operation itself (history, the save handed on, re-planning) is not
    // the page's: it only marks the page for a refresh on the next turn.
    done = !done;
    s.loaded.state->completeReminder(first, done);
    const bool marked = page->isDirty();
    run.ResumeTiming();
    QCoreApplication::processEvents();
    if (!marked || page->isDirty()) {
      run.SkipWithError("the page did not refresh");
      return;
    }
  }
}
BENCHMARK(BM_RemindersRefreshAfterCompleting)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemindersSearchKeystroke(benchmark::State& run) {
  Setup& s = setup();
  auto page = s.shown();
  const QStringList texts{QStringLiteral("re"), QStringLiteral("rem")};
  int i = 0;
  for (auto _ : run) {
    page->setSearch(texts[i++ % 2]);
    QCoreApplication::processEvents();
  }
  page->setSearch({});
}
BENCHMARK(BM_RemindersSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
