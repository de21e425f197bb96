// The medication screens over a long-used data folder (10,000 reminders of
// which 2,000 are open dose reminders, 30,000 history entries), three days
// after its first due time: the snapshots of the Today section and of the
// medications page, and the section's and the page's refresh after one dose
// was taken.
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/fakes/fake_openers.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/medications/medications_page_snapshot.h"
#include "ui/pages/medications/medications_page_view.h"
#include "ui/pages/medications/medications_section_snapshot.h"
#include "ui/pages/medications/medications_section_view.h"
#include "ui/pages/today/today_section_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

struct Setup {
  test::FakeTime time{bench::loadFolderStart() + days(3)};
  bench::LoadedPage loaded;
  test::FakeOpeners openers;

  // A dose to take: the first one the section offers.
  ReminderPtr firstToTake() const {
    for (const DoseToday& dose : loaded.state->dosesToday())
      if (dose.toTake()) return dose.reminder;
    return nullptr;
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_SectionSnapshot(benchmark::State& run) {
  const AppState& state = *setup().loaded.state;
  qsizetype rows = 0;
  for (auto _ : run) {
    const MedicationsSectionSnapshot s = medicationsSectionSnapshot(state);
    rows = s.rows.size();
    benchmark::DoNotOptimize(s.rows.data());
  }
  run.counters["rows"] = double(rows);
}
BENCHMARK(BM_SectionSnapshot)->Unit(benchmark::kMillisecond);

void BM_PageSnapshot(benchmark::State& run) {
  const AppState& state = *setup().loaded.state;
  qsizetype cards = 0;
  for (auto _ : run) {
    const MedicationsPageSnapshot s = medicationsPageSnapshot(state, 900);
    cards = s.cards.size();
    benchmark::DoNotOptimize(s.cards.data());
  }
  run.counters["cards"] = double(cards);
}
BENCHMARK(BM_PageSnapshot)->Unit(benchmark::kMillisecond);

// Takes a dose (the operation's own work, with its save and re-plan, is not
// the view's), then times the turn on which the shown view redraws.
void refreshAfterTaking(benchmark::State& run, ReactiveView* view) {
  Setup& s = setup();
  view->show();
  QCoreApplication::processEvents();
  for (auto _ : run) {
    run.PauseTiming();
    const ReminderPtr dose = s.firstToTake();
    if (!dose) {
      run.SkipWithError("no dose to take");
      return;
    }
    s.loaded.state->takeDose(dose);
    run.ResumeTiming();
    view->refreshIfDirty();
    QCoreApplication::processEvents();
  }
}

void BM_SectionRefreshAfterTakingADose(benchmark::State& run) {
  // In a scrolling page, as the Today page holds it.
  QScrollArea window;
  window.setWidgetResizable(true);
  window.resize(460, 800);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* section = new MedicationsSection(setup().loaded.context.view, {}, false, 1.0, page);
  // The Today page builds the first rows and the rest as they near the viewport.
  section->setRowBudget(TodaySectionView::kFirstRows);
  column->addWidget(section);
  window.setWidget(page);
  window.show();
  QCoreApplication::processEvents();
  refreshAfterTaking(run, section);
  run.counters["rows"] = double(section->snapshot().rows.size());
}
BENCHMARK(BM_SectionRefreshAfterTakingADose)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageRefreshAfterTakingADose(benchmark::State& run) {
  QWidget window;
  window.resize(900, 800);
  window.show();
  MedicationsPage* page = MedicationsPage::open(setup().loaded.context.view, setup().openers, &window);
  QCoreApplication::processEvents();
  refreshAfterTaking(run, page);
  run.counters["cards"] = double(page->snapshot().cards.size());
  page->form()->close();
}
BENCHMARK(BM_PageRefreshAfterTakingADose)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
