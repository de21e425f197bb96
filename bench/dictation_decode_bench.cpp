// PocketSphinx on the "go forward ten meters" sample: decoding time per second
// of audio, and how steadily a 50 ms UI timer fires while the recogniser's
// worker decodes.
#include "platform/dictation/linux_recognizer.h"
#include "platform/dictation/sphinx_decoder.h"

#include "support/fakes/raw_file_audio_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace mp;

namespace {

// Measures speech decoding in two ways on the same raw sample. DecodeSample feeds the file
// straight to a SphinxDecoder in buffer-sized pieces and relates the time to the length of the
// audio. ListenWhileUiTimerRuns plays it through a LinuxRecognizer and keeps the event loop
// turning on this thread, so a timer's ticks show how responsive the thread stays. Both skip with
// an error when the model or the sample is missing.
const QString kSample = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");
// 1600 samples of two bytes each; at 16,000 samples a second that is a tenth of a second, or 3200
// bytes.
constexpr qsizetype kBufferBytes = 1600 * 2;  // 100 ms

// Gives the folder of the first installed en-US model, or an empty string, which the benchmarks
// take as not installed.
QString modelDir() {
  const auto models = LinuxRecognizer::installed(LinuxRecognizer::kModelRoot);
  for (const auto& m : models)
    if (m.first.id == QStringLiteral("en-US")) return m.second;
  return {};
}

void DecodeSample(benchmark::State& state) {
  QFile file(kSample);
  if (modelDir().isEmpty() || !file.open(QIODevice::ReadOnly)) {
    state.SkipWithError("pocketsphinx-en-us or pocketsphinx-testdata is not installed");
    return;
  }
  const QByteArray pcm = file.readAll();
  // Two bytes a sample and 16,000 samples a second: 96,000 bytes would be 3 seconds.
  const double audioSeconds = double(pcm.size()) / 2 / 16000;
  SphinxDecoder decoder(modelDir());
  for (auto _ : state) {
    // Each iteration is a complete utterance: begin, all the pieces in order, then end. The
    // decoder itself is built once, outside the timing.
    decoder.begin(1LL << 40, 1LL << 40);
    for (qsizetype at = 0; at < pcm.size(); at += kBufferBytes) benchmark::DoNotOptimize(decoder.feed(pcm.mid(at, kBufferBytes)));
    benchmark::DoNotOptimize(decoder.end());
  }
  state.counters["audio_s"] = audioSeconds;
  // The inverted rate is time divided by audio decoded: 3 seconds of audio taking 0.6 seconds per
  // iteration gives 0.2, and below 1 is faster than real time.
  state.counters["decode_s_per_audio_s"] =
      benchmark::Counter(audioSeconds * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DecodeSample)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sample and 5 s of silence through the recogniser until it reports
// "done", with a 50 ms timer on the UI thread counting its ticks.
void ListenWhileUiTimerRuns(benchmark::State& state) {
  if (modelDir().isEmpty() || !QFile::exists(kSample)) {
    state.SkipWithError("pocketsphinx-en-us or pocketsphinx-testdata is not installed");
    return;
  }
  test::RawFileAudioSource source(kSample, seconds(5));
  LinuxRecognizer recognizer(source);
  bool done = false;
  bool available = false;
  auto init = [&]() -> QCoro::Task<> {
    // Once "done" has been seen the flag stays set, whatever status follows, until the next
    // iteration clears it.
    auto task = recognizer.initialise(nullptr, [&](const QString& s) { done = done || s == QStringLiteral("done"); });
    available = co_await std::move(task);
  }();
  while (!available) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  double ticks = 0;
  double longestGapMs = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    // Cleared before listen starts; a flag left over from the previous iteration would end the
    // wait at once.
    done = false;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
      // Keeps the longest wait between ticks over all iterations: ticks at 50, 100 and 230 ms give
      // 130. The first gap of an iteration counts from the clock's start.
      longestGapMs = std::max(longestGapMs, double(clock.elapsed() - last));
      last = clock.elapsed();
      ++ticks;
    });
    // Started before listen, so a stall while listening starts up shows in the gaps too.
    timer.start(50);
    auto listening = recognizer.listen(ListenOptions{}, nullptr, nullptr);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wallSeconds += clock.elapsed() / 1000.0;
  }
  // A timer that is never held up gives close to 20 ticks a second.
  state.counters["ui_ticks_per_s"] = ticks / wallSeconds;
  state.counters["longest_ui_gap_ms"] = longestGapMs;
}
BENCHMARK(ListenWhileUiTimerRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
