// 10,000 due texts and 10,000 relative texts, as a long list builds them.
#include "core/format/date_time_format.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"

#include <benchmark/benchmark.h>

namespace {

// Formats 10,000 moments as due and as relative texts in each iteration, from a list built before
// timing starts. They lie 37 minutes apart around a fixed now, from 185,000 minutes before it to
// 184,963 after, so both past and future are covered.
void BM_FormatTenThousandDueAndRelative(benchmark::State& state) {
  mp::test::FakeTime time(mp::Time::fromLocal(2026, 12, 16, 9, 0));
  const mp::Settings settings;
  std::vector<mp::Time> moments;
  moments.reserve(10000);
  for (int i = 0; i < 10000; ++i) moments.push_back(time.now() + mp::minutes((i - 5000) * 37));
  for (auto _ : state) {
    for (const mp::Time& t : moments) {
      benchmark::DoNotOptimize(mp::fmtDue(t, settings));
      benchmark::DoNotOptimize(mp::fmtRelative(t));
    }
  }
}
BENCHMARK(BM_FormatTenThousandDueAndRelative)->Unit(benchmark::kMillisecond);

}  // namespace
