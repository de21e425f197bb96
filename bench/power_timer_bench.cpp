// The power timer's 30-second tick with a shut-down pending, over the
// well-used data folder of the load benchmark (10,000 reminders, 5,000 notes,
// 2,000 events, 30,000 history entries), the desktop widget (320 × 460) and
// the main window (1360 × 852) open: the tick's notification, the countdowns'
// refresh and the repaint it causes, until both countdowns have painted. Only
// ticks that change the time shown are timed (the others repaint nothing).
// The state's own minute tick, which refreshes the pages whatever the power
// timer does, runs off the clock.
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
#include <QEvent>
#include <QMap>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace mp;

namespace {

// Counts the paint events of the widgets it watches (or of all, on the
// application) and the area painted, by class while `tally` is set.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  qint64 area = 0;
  bool tally = false;
  QMap<QString, qint64> areaByClass;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      const QRect r = static_cast<QPaintEvent*>(event)->region().boundingRect();
      area += static_cast<qint64>(r.width()) * r.height();
      if (tally) areaByClass[QString::fromLatin1(watched->metaObject()->className())] += r.width() * r.height();
    }
    return QObject::eventFilter(watched, event);
  }
};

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
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  }
};

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_PowerTimerTickToPainted(benchmark::State& run) {
  static PowerBenchSetup s;
  const QList<PowerCountdown*> strips =
      s.widget->findChildren<PowerCountdown*>() + s.window->findChildren<PowerCountdown*>();
  PaintCounter counter;
  for (PowerCountdown* strip : strips) strip->installEventFilter(&counter);
  // What else the tick leads to paint, any widget.
  PaintCounter windows;
  qApp->installEventFilter(&windows);
  constexpr Duration kJustBefore = milliseconds(1);
  const auto nextTickChangesText = [&] {
    return powerCountdownSnapshot(s.timer, s.time.now() + kJustBefore).text != strips.first()->shown().text;
  };
  // A few ticks first, so the repaints left over from opening the windows are done.
  for (int tick = 0; tick < 4; ++tick) {
    s.time.advance(PowerTimerService::kTickEvery);
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  }
  std::vector<double> walls;
  std::vector<double> cpus;
  int turnsMost = 0;
  qint64 stripArea = 0;
  int windowPaints = 0;
  qint64 windowArea = 0;
  for (auto _ : run) {
    // Off the clock: the rest of the 30 seconds (another 30 when that tick would
    // show the same minute), with the state's own minute tick and the refreshes
    // of the pages it leads to, over several turns of the loop.
    for (;;) {
      s.time.advance(PowerTimerService::kTickEvery - kJustBefore);
      for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
      if (nextTickChangesText()) break;
      s.time.advance(kJustBefore);
      for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    }
    windows.tally = true;
    const int paintsBefore = counter.paints;
    const qint64 stripAreaBefore = counter.area;
    const int windowPaintsBefore = windows.paints;
    const qint64 windowAreaBefore = windows.area;
    const double cpuStart = threadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    s.time.advance(kJustBefore);
    // The queued refreshes of the countdowns, then the repaints they ask for.
    int turns = 0;
    while (counter.paints < paintsBefore + strips.size() && turns < 50) {
      QCoreApplication::processEvents();
      ++turns;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = threadCpuSeconds() - cpuStart;
    if (counter.paints < paintsBefore + strips.size()) run.SkipWithError("a countdown did not repaint");
    windows.tally = false;
    run.SetIterationTime(wall);
    walls.push_back(wall * 1e6);
    cpus.push_back(cpu * 1e6);
    turnsMost = std::max(turnsMost, turns);
    stripArea += counter.area - stripAreaBefore;
    windowPaints += windows.paints - windowPaintsBefore;
    windowArea += windows.area - windowAreaBefore;
  }
  qApp->removeEventFilter(&windows);
  QStringList painted;
  for (auto it = windows.areaByClass.cbegin(); it != windows.areaByClass.cend(); ++it)
    painted << it.key() + QLatin1Char(' ') + QString::number(it.value() / qint64(walls.size())) + QStringLiteral(" px");
  std::fprintf(stderr, "painted per tick: %s\n", qPrintable(painted.join(QStringLiteral(", "))));
  run.counters["countdowns"] = static_cast<double>(strips.size());
  run.counters["best_us"] = *std::min_element(walls.begin(), walls.end());
  run.counters["median_us"] = medianOf(walls);
  run.counters["cpu_best_us"] = *std::min_element(cpus.begin(), cpus.end());
  run.counters["cpu_median_us"] = medianOf(cpus);
  run.counters["turns_most"] = turnsMost;
  const double ticks = static_cast<double>(walls.size());
  run.counters["strip_px_per_tick"] = static_cast<double>(stripArea) / ticks;
  run.counters["paints_per_tick"] = static_cast<double>(windowPaints) / ticks;
  run.counters["painted_px_per_tick"] = static_cast<double>(windowArea) / ticks;
}
BENCHMARK(BM_PowerTimerTickToPainted)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

}  // namespace
