// The habit advisor over a full record: 30,000 history entries over the last
// 30 days (a quarter from other computers or of kinds that are not activity),
// 1,500 alert answers and 1,500 read-outs. One iteration builds an advisor and
// asks for the basis, the observations and the suggestions, as the
// suggestions card does on every drawing.
#include "core/habits/habit_advisor.h"
#include "support/habit_builder.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace mp;
using namespace mp::test;

namespace {

HabitBuilder filled() {
  HabitBuilder b(Time::fromLocal(2026, 12, 16, 12, 0));
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const QString kinds[] = {"done", "edited", "added", "alert", "spoke", "note-edited", "phone", "ai"};
  const QString devices[] = {"", "desk", "desk", "laptop"};
  for (int i = 0; i < 30000; ++i)
    b.entry(b.now - seconds(pick(0, 30 * 86400)), kinds[i % 8], devices[i % 4]);
  const QString whats[] = {"reminder", "event", "phone", "email"};
  const QString hows[] = {"done", "snooze", "dismiss", "clearAll"};
  for (int i = 0; i < 1500; ++i)
    b.answer(seconds(pick(0, 60 * 86400)), whats[i % 4], hows[pick(0, 3)], pick(0, 3000), i % 3 ? 0 : 10,
             i % 5 ? 0 : 60);
  const QString sources[] = {"alert", "narration", "phone", "email", "ai"};
  for (int i = 0; i < 1500; ++i)
    b.spoke(1, sources[i % 5], i % 4 == 0 ? 1 : 0, i % 7 == 0, seconds(pick(0, 30 * 86400)));
  b.settings.narrationEnabled = true;
  b.settings.phonePopup = true;
  b.settings.defaultOffsets = {0, 60};
  return b;
}

void BM_HabitAdvisor(benchmark::State& state) {
  const HabitBuilder b = filled();
  std::size_t tips = 0;
  for (auto _ : state) {
    const HabitAdvisor advisor = b.advisor();
    benchmark::DoNotOptimize(advisor.basis());
    benchmark::DoNotOptimize(advisor.noticed());
    tips = advisor.tips().size();
  }
  state.counters["tips"] = double(tips);
}
BENCHMARK(BM_HabitAdvisor)->Unit(benchmark::kMillisecond);

}  // namespace
