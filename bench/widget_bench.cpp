// The desktop widget over the well-used data folder of the load benchmark
// (10,000 reminders, a day of them every minute, 2,000 events, 5,000 notes),
// the clock on a day of its reminders: the snapshot for "today" and "week",
// the card built to its first frame at 320 × 460, its refresh after one
// reminder was completed, and a tick made on the card: the operation, the
// undo bar and the refresh that follows.
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/widget/widget_actions.h"
#include "ui/widget/widget_snapshot.h"
#include "ui/widget/widget_undo_bar.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

// Two days after the first of the folder's reminders, at 09:00.
Time benchDay() { return bench::loadFolderStart().startOfDay().addDays(2) + hours(9); }

struct Setup {
  test::FakeTime time{benchDay()};
  bench::LoadedPage loaded;

  void range(WidgetRange r) {
    loaded.state->updateSettings([r](Settings& s) { s.widgetRange = r; });
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_WidgetSnapshot(benchmark::State& run) {
  Setup& s = setup();
  s.range(run.range(0) == 7 ? WidgetRange::week : WidgetRange::today);
  qsizetype rows = 0;
  for (auto _ : run) {
    const WidgetSnapshot snap = widgetSnapshot(*s.loaded.state, {}, {}, s.time.now());
    rows = 0;
    for (const WidgetSection& section : snap.sections) rows += section.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  run.counters["rows"] = static_cast<double>(rows);
  s.range(WidgetRange::today);
}
BENCHMARK(BM_WidgetSnapshot)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

// The card at 320 × 460 after its first frame.
std::unique_ptr<WidgetView> shownCard(Setup& s) {
  return bench::shown<WidgetView>({320, 460}, s.loaded.context.view);
}

void BM_WidgetFirstBuild(benchmark::State& run) {
  Setup& s = setup();
  bench::timeFirstFrames(run, [&] { return shownCard(s); });
}
BENCHMARK(BM_WidgetFirstBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WidgetRefreshAfterCompleting(benchmark::State& run) {
  Setup& s = setup();
  auto view = shownCard(s);
  ReminderPtr first;
  if (const WidgetSection* today = view->snapshot().section(QStringLiteral("day-0")))
    for (const WidgetRow& row : today->rows)
      if ((first = row.reminder)) break;
  if (!first) {
    run.SkipWithError("no reminder today");
    return;
  }
  bool done = false;
  for (auto _ : run) {
    run.PauseTiming();
    // The operation's own work (history, the save handed to the file worker,
    // re-planning) is not the card's: it ends while the card waits hidden.
    view->hide();
    done = !done;
    s.loaded.state->completeReminder(first, done);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    run.ResumeTiming();
    view->show();  // refreshes at once, as it is dirty
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_WidgetRefreshAfterCompleting)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WidgetTickWithUndoBar(benchmark::State& run) {
  Setup& s = setup();
  auto view = shownCard(s);
  QString id;
  if (const WidgetSection* today = view->snapshot().section(QStringLiteral("day-0")))
    for (const WidgetRow& row : today->rows)
      if (row.reminder && !row.reminder->done) {
        id = row.reminder->id;
        break;
      }
  if (id.isEmpty()) {
    run.SkipWithError("no open reminder today");
    return;
  }
  // Where the time goes: the state's operation with the undo offer, then the card's refresh.
  double operation = 0;
  double refresh = 0;
  QElapsedTimer clock;
  for (auto _ : run) {
    clock.start();
    view->actions()->tick(id);
    operation += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.start();
    QCoreApplication::processEvents();
    refresh += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    run.PauseTiming();
    if (!view->undoBar()->isVisible()) run.SkipWithError("no undo bar");
    view->undoBar()->undo();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    run.ResumeTiming();
  }
  const double n = static_cast<double>(run.iterations());
  run.counters["operation_ms"] = operation / n;
  run.counters["refresh_ms"] = refresh / n;
}
BENCHMARK(BM_WidgetTickWithUndoBar)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
