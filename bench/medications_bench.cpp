// Medications over a long-used data folder (10,000 reminders of which 2,000 are
// open dose reminders, 30,000 history entries): today's dose rows, and saving
// a plan of four dose times into a group that already exists.
#include "core/records/med_plan.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/app_state_internals.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/load_folder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

struct Setup {
  // Three days after the folder's first due time: its doses are missed, late and due.
  test::FakeTime time{bench::loadFolderStart() + days(3)};
  QTemporaryDir dir;
  std::shared_ptr<AppState> state;
  qsizetype openDoses = 0;

  Setup() {
    bench::makeLoadFolder(dir.path());
    state = test::await(AppState::loadFrom(test::await(Store::at(dir.path()))));
    openDoses = state->medications().size();
  }

  // Every open dose answered once today, in place of the oldest entries.
  void answerAll() {
    test::seed(*state, Collection::history, [&](StateData& data) {
      const QList<ReminderPtr> meds = state->medications();
      const Time midnight = now().startOfDay();
      for (qsizetype i = 0; i < meds.size(); ++i) {
        data.history.prepend(std::make_shared<const HistoryEntry>(
            HistoryEntry{.at = midnight + seconds(i), .kind = i % 2 ? QStringLiteral("taken") : QStringLiteral("skipped"),
                         .title = meds[i]->title, .ref = meds[i]->id}));
      }
      if (data.history.size() > kHistoryLimit) data.history.resize(kHistoryLimit);
    }, test::quietly);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void dosesToday(benchmark::State& bench) {
  const AppState& state = *setup().state;
  qsizetype rows = 0;
  for (auto _ : bench) {
    const QList<DoseToday> today = state.dosesToday();
    rows = today.size();
    benchmark::DoNotOptimize(today.data());
  }
  bench.counters["open_doses"] = double(setup().openDoses);
  bench.counters["rows"] = double(rows);
}

// The folder as it is: no answer today among its entries.
void BM_DosesToday(benchmark::State& bench) { dosesToday(bench); }
BENCHMARK(BM_DosesToday)->Unit(benchmark::kMillisecond);

// The worst day: every open dose answered today.
void BM_DosesTodayAllAnswered(benchmark::State& bench) {
  static const bool answered = (setup().answerAll(), true);
  benchmark::DoNotOptimize(answered);
  dosesToday(bench);
}
BENCHMARK(BM_DosesTodayAllAnswered)->Unit(benchmark::kMillisecond);

// The whole operation: the members' first doses and meta, their history, the
// queued save, the notification and the re-plan of every alert.
void BM_SaveFourTimePlan(benchmark::State& bench) {
  AppState& state = *setup().state;
  const MedPlan plan{.name = QStringLiteral("Metformin"), .dose = QStringLiteral("500 mg"),
                     .times = {480, 720, 1080, 1320}, .start = now() - days(30), .left = 120};
  const QString group = state.saveMedication(plan, std::nullopt);
  for (auto _ : bench) benchmark::DoNotOptimize(state.saveMedication(plan, group));
}
BENCHMARK(BM_SaveFourTimePlan)->Unit(benchmark::kMillisecond);

// What the save's re-plan costs on its own: the tail every operation shares.
void BM_ReplanAlone(benchmark::State& bench) {
  AppState& state = *setup().state;
  for (auto _ : bench) state.reschedule();
}
BENCHMARK(BM_ReplanAlone)->Unit(benchmark::kMillisecond);

}  // namespace

