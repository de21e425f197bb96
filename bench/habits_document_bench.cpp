// A habits document whose declines grew to 80,000 keys in one object (and,
// for scale, 10,000 and 40,000): read as a start reads it, then written back.
// Each must stay well under 200 ms; an object of n keys once took n²/2
// comparisons both ways (80,000 keys: 12 s).
#include "core/habits/habit_data.h"
#include "core/json/json.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace mp;

namespace {

std::string habitsDocument(int keys) {
  std::string text = R"({"answers":[],"spoken":[],"opens":[],"no":{)";
  for (int i = 0; i < keys; ++i)
    text += (i ? ",\"" : "\"") + std::string("tip-") + std::to_string(i * 7919 % 1'000'003) + "\":" +
            std::to_string(1'797'000'000'000 + i);
  text += R"(},"announced":[],"lastAnnounced":0})";
  return text;
}

void BM_HabitsDocumentReadAndWriteBack(benchmark::State& state) {
  const std::string text = habitsDocument(static_cast<int>(state.range(0)));
  std::size_t written = 0;
  for (auto _ : state) {
    const HabitData data = HabitData::fromJson(parseJson(text));
    written = dumpCompact(data.toJson()).size();
    benchmark::DoNotOptimize(written);
  }
  if (written != text.size()) state.SkipWithError("written back differently");
}
BENCHMARK(BM_HabitsDocumentReadAndWriteBack)->Arg(10'000)->Arg(40'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
