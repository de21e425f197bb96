// The Today page over the well-used data folder of the load benchmark (10,000
// reminders, 2,000 events, 5,000 notes), the clock months after its
// reminders, so about 6,000 of them are overdue: the snapshot, the page built
// to its first frame at 1360 × 852, and its refresh after one reminder was
// ticked and after the minute tick.
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/fakes/fake_openers.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/pages/today/today_snapshot.h"
#include "ui/pages/today/today_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

struct Setup {
  test::FakeTime time{Time::fromLocal(2026, 12, 17, 9, 0)};
  bench::LoadedPage loaded;
  test::FakeOpeners openers;

  Setup() {
    loaded.context.openers = &openers;
    // One reminder due today, for the tick.
    loaded.state->upsertReminder(std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Call Ann"),
                                                              .due = Time::fromLocal(2026, 12, 17, 15, 0)}));
  }
  std::unique_ptr<TodayPage> shown() { return bench::shown<TodayPage>({1360, 852}, loaded.context); }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_TodaySnapshot(benchmark::State& run) {
  Setup& s = setup();
  qsizetype overdue = 0;
  for (auto _ : run) {
    const TodaySnapshot snap = todaySnapshot(*s.loaded.state, s.time.now());
    overdue = snap.overdueCount;
    benchmark::DoNotOptimize(overdue);
  }
  run.counters["overdue"] = static_cast<double>(overdue);
}
BENCHMARK(BM_TodaySnapshot)->Unit(benchmark::kMillisecond);

void BM_TodayFirstShow(benchmark::State& run) {
  Setup& s = setup();
  bench::timeFirstFrames(run, [&] { return s.shown(); });
}
BENCHMARK(BM_TodayFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TodayRefreshAfterTicking(benchmark::State& run) {
  Setup& s = setup();
  auto page = s.shown();
  const TodaySection* today = page->snapshot().section(QStringLiteral("today"));
  ReminderPtr call = today && !today->rows.isEmpty() ? today->rows.front().reminder : nullptr;
  if (!call) {
    run.SkipWithError("no reminder today");
    return;
  }
  bool done = false;
  for (auto _ : run) {
    run.PauseTiming();
    // The operation itself (history, re-planning; its save waits on the fake
    // clock) is not the page's: it only marks the page, whose refresh waits
    // for the event loop.
    done = !done;
    s.loaded.state->completeReminder(call, done);
    run.ResumeTiming();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_TodayRefreshAfterTicking)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TodayRefreshAfterMinuteTick(benchmark::State& run) {
  Setup& s = setup();
  auto page = s.shown();
  for (auto _ : run) {
    run.PauseTiming();
    // The state's minute timer fires and marks the page.
    s.time.advance(minutes(1));
    run.ResumeTiming();
    page->markDirty();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_TodayRefreshAfterMinuteTick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
