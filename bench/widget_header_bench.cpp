// The desktop widget's header and sections menu over the well-used data folder
// of the load benchmark (10,000 reminders, a day of them every minute, 2,000
// events, 5,000 notes), the clock on a day of its reminders: a choice in the
// sections menu (the settings stored, alerts re-planned, the card refreshed
// behind the menu) and the header at the minute tick (its snapshot with
// today's progress, applied to the header and drawn).
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/widget/widget_header_actions.h"
#include "ui/widget/widget_header_snapshot.h"
#include "ui/widget/widget_header_view.h"
#include "ui/widget/widget_snapshot.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

// Two days after the first of the folder's reminders, at 09:00.
Time headerBenchDay() { return bench::loadFolderStart().startOfDay().addDays(2) + hours(9); }

struct HeaderBenchSetup {
  test::FakeTime time{headerBenchDay()};
  bench::LoadedPage loaded;
};

HeaderBenchSetup& headerSetup() {
  static HeaderBenchSetup s;
  return s;
}

// The sections flipped, by the benchmark's argument.
const char* const kFlippedSections[] = {"events", "todo", "notes"};

void BM_WidgetSectionChoice(benchmark::State& run) {
  HeaderBenchSetup& s = headerSetup();
  const QString section = QString::fromLatin1(kFlippedSections[run.range(0)]);
  run.SetLabel(section.toStdString());
  auto view = bench::shown<WidgetView>({320, 460}, s.loaded.context.view);
  // Where the time goes: the settings update (store, notify, re-plan), then the card's refresh.
  double choice = 0;
  double refresh = 0;
  QElapsedTimer clock;
  for (auto _ : run) {
    s.loaded.presenter.answer(section);
    s.loaded.presenter.dismiss();
    clock.start();
    view->headerActions()->openSections({200, 40});
    choice += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.start();
    QCoreApplication::processEvents();
    refresh += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  const double n = static_cast<double>(run.iterations());
  run.counters["choice_ms"] = choice / n;
  run.counters["refresh_ms"] = refresh / n;
  // Back as it was: an even number of choices leaves it so, an odd one does not.
  if (run.iterations() % 2 == 1)
    s.loaded.state->updateSettings([&section](Settings& st) { flipWidgetSection(st, section); });
  QCoreApplication::processEvents();
}
BENCHMARK(BM_WidgetSectionChoice)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The card's snapshot alone, as a refresh computes it.
void BM_WidgetSnapshotForChoice(benchmark::State& run) {
  HeaderBenchSetup& s = headerSetup();
  for (auto _ : run) benchmark::DoNotOptimize(widgetSnapshot(*s.loaded.state, {}, {}, s.time.now()));
}
BENCHMARK(BM_WidgetSnapshotForChoice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WidgetHeaderMinuteTick(benchmark::State& run) {
  HeaderBenchSetup& s = headerSetup();
  auto view = bench::shown<WidgetView>({320, 460}, s.loaded.context.view);
  WidgetHeader* header = view->header();
  Time at = s.time.now();
  for (auto _ : run) {
    at = at + minutes(1);
    header->setSnapshot(widgetHeaderSnapshot(*s.loaded.state, false, at));
    header->repaint();
  }
  run.counters["progress"] = header->snapshot().progress;
}
BENCHMARK(BM_WidgetHeaderMinuteTick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
