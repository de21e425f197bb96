// The power timer's 30-second tick with a shut-down pending, over the
// well-used data folder of the load benchmark (10,000 reminders, 5,000 notes,
// 2,000 events, 30,000 history entries), the desktop widget (320 × 460) and
// the main window (1360 × 852) open: the tick's notification and the redrawn
// countdowns it leads to. The state's own minute tick, which refreshes the
// pages whatever the power timer does, runs off the clock.
#include "core/power/power_timer_service.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/fakes/fake_app_window_shell.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/fake_power.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/power/power_countdown.h"
#include "ui/shell/main_window_view.h"
#include "ui/widget/widget_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

struct PowerBenchSetup {
  test::FakeTime time{bench::loadFolderStart().startOfDay().addDays(2) + hours(9)};
  bench::LoadedPage loaded;
  test::FakePower power;
  PowerTimerService timer{power, nullptr};
  test::FakeAppWindowShell shell;
  test::FakeOpeners openers;
  std::unique_ptr<WidgetView> widget;
  std::unique_ptr<MainWindow> window;

  PowerBenchSetup() {
    timer.start(*loaded.state);
    loaded.context.view.services.powerTimer = &timer;
    widget = bench::shown<WidgetView>(QSize(320, 460), loaded.context.view);
    window = bench::shown<MainWindow>(QSize(1360, 852), loaded.context.view, MainWindowPorts{shell, openers});
    // Off the state's minute ticks, which come on the whole minute.
    time.advance(seconds(10));
    QCoreApplication::processEvents();
    // Far enough ahead that the staircase never fires during the run.
    timer.schedule(PowerAction::shutdown, time.now() + hours(24 * 365));
    QCoreApplication::processEvents();
  }
};

void BM_PowerTimerTick(benchmark::State& run) {
  static PowerBenchSetup s;
  const QList<PowerCountdown*> strips =
      s.widget->findChildren<PowerCountdown*>() + s.window->findChildren<PowerCountdown*>();
  constexpr Duration kJustBefore = milliseconds(1);
  for (auto _ : run) {
    // Off the clock: the rest of the 30 seconds, with the state's own minute
    // tick and the refreshes of the pages it leads to.
    run.PauseTiming();
    s.time.advance(PowerTimerService::kTickEvery - kJustBefore);
    // The refreshes those ask for come over several turns of the loop.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    run.ResumeTiming();
    s.time.advance(kJustBefore);
    // The queued refreshes of the countdowns, then the repaints they ask for.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  }
  run.counters["countdowns"] = static_cast<double>(strips.size());
}
BENCHMARK(BM_PowerTimerTick)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

}  // namespace
