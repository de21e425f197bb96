// The routine screens over a long-used data folder (10,000 reminders, 30,000
// history entries) with 50 routines added, three days after its first due
// time: the week page's snapshot, and the Today section's refresh after a
// step was ticked.
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "ui/pages/routines/routines_section_view.h"
#include "ui/pages/routines/routines_week_snapshot.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

struct RoutinesSetup {
  test::FakeTime time{bench::loadFolderStart() + days(3)};
  bench::LoadedPage loaded;

  RoutinesSetup() {
    // 50 routines of every repeat, half of them due today, with 3 to 8 steps.
    const RepeatFreq freqs[] = {RepeatFreq::daily, RepeatFreq::weekdays, RepeatFreq::weekly, RepeatFreq::monthly,
                                RepeatFreq::none};
    const Time today = time.now().startOfDay();
    for (int i = 0; i < 50; ++i) {
      auto r = std::make_shared<Reminder>(Reminder{
          .title = QStringLiteral("Routine %1").arg(i),
          .due = today + days(i % 2 == 0 ? 0 : 1) + hours(6 + i % 14) + minutes(i % 4 * 15),
          .listId = QStringLiteral("routines"),
          .repeat = {.freq = freqs[i % 5], .interval = i % 7 == 0 ? 2 : 1, .weekdays = {1 + i % 7}},
          .kind = ItemKind::routine});
      for (int s = 0; s < 3 + i % 6; ++s) r->subtasks.append({.text = QStringLiteral("Step %1").arg(s + 1)});
      loaded.state->upsertReminder(r, false);
    }
  }
};

RoutinesSetup& routinesSetup() {
  static RoutinesSetup s;
  return s;
}

void BM_WeekSnapshot(benchmark::State& run) {
  const AppState& state = *routinesSetup().loaded.state;
  const Time at = routinesSetup().time.now();
  qsizetype cards = 0;
  for (auto _ : run) {
    const RoutinesWeekSnapshot s = routinesWeekSnapshot(state, at, 800);
    cards = 0;
    for (const RoutineWeekDay& d : s.days) cards += d.cards.size();
    benchmark::DoNotOptimize(s.days.data());
  }
  run.counters["cards"] = double(cards);
}
BENCHMARK(BM_WeekSnapshot)->Unit(benchmark::kMillisecond);

// Ticks a step of the first routine due today (the state's own work is not
// the view's), then times the turn on which the shown section redraws.
void BM_SectionRefreshAfterATick(benchmark::State& run) {
  RoutinesSetup& s = routinesSetup();
  QScrollArea window;
  window.setWidgetResizable(true);
  window.resize(520, 900);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* section = new RoutinesSection(s.loaded.context.view, {}, page);
  column->addWidget(section);
  window.setWidget(page);
  window.show();
  QCoreApplication::processEvents();
  const ReminderPtr r = s.loaded.state->routinesToday().first();
  int flips = 0;
  for (auto _ : run) {
    run.PauseTiming();
    // The first step back and forth: never the last tick, so nothing completes.
    s.loaded.state->tickStep(r, r->subtasks.first().id, ++flips % 2 == 1);
    run.ResumeTiming();
    section->refreshIfDirty();
    QCoreApplication::processEvents();
  }
  run.counters["cards"] = double(section->snapshot().cards.size());
}
BENCHMARK(BM_SectionRefreshAfterATick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
