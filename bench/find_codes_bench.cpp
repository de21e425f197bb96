// One-time codes in a long mail text.
#include "core/codes/find_codes.h"

#include <benchmark/benchmark.h>

namespace {

// Times the code search on a text of 8000 characters that has one real code near its start. The
// filler after it is full of look-alikes (dates, times, prices, an order number, a phone number, a
// year), so the search has many candidates to weigh.
QString mailText() {
  QString text = QStringLiteral("Hello Ann,\n\nYour verification code is 482 913. It expires in 10 minutes.\n");
  const QString filler = QStringLiteral(
      "On 12/03/2025 at 10:30 am we charged $42.50 (15%) to order #99881; call 555-0199 or reply. "
      "Meeting notes from 2024 follow, with item AB12CD and the usual details about the project. ");
  while (text.size() < 8000) text += filler;
  // The loop overshoots by up to one filler, so the cut makes the length exact.
  text.truncate(8000);
  return text;
}

void BM_FindCodesInMail(benchmark::State& state) {
  const QString text = mailText();
  mp::findCodes(text);  // compiles the expressions
  for (auto _ : state) benchmark::DoNotOptimize(mp::findCodes(text));
}
BENCHMARK(BM_FindCodesInMail)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
