// The narration settings section over the well-used data folder of the load
// benchmark: the whole section built to its first refresh with the voice
// catalogue and 300 voices loaded from an ElevenLabs account; one download
// progress step of the voice pack, which refreshes only the pack card in
// place; and one voice card tapped (the write and the refresh in place).
#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/local_voice.h"
#include "support/fakes/fake_neural_voice_engine.h"
#include "support/loaded_page.h"
#include "support/loopback_voices.h"
#include "ui/settings/narration/narration_view.h"
#include "ui/settings/narration/voice_card.h"
#include "ui/settings/narration/voice_gallery.h"
#include "ui/settings/narration/voice_pack_card.h"
#include "ui/settings/narration/voice_picker_view.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

constexpr int kAccountVoices = 300;

struct NarrationBench {
  bench::LoadedPage page;
  test::LoopbackVoices voices;
  ViewContext context;
  std::shared_ptr<VoicePickerMemory> memory = std::make_shared<VoicePickerMemory>();

  NarrationBench() {
    context = page.context.view;
    voices.into(context);
    test::await(voices.secrets->set("tts:elevenlabs", QString("xi-bench")));
    voices.serveElevenVoices(kAccountVoices);
    // The account's voices, loaded once the way the picker loads them.
    VoicePickerView loader(context, SettingsWrite(context), memory);
    test::await(loader.loadElevenVoices());
  }
};

NarrationBench& setup() {
  static NarrationBench s;
  return s;
}

std::unique_ptr<NarrationView> built() {
  NarrationBench& s = setup();
  auto view = std::make_unique<NarrationView>(s.context, SettingsWrite(s.context), s.memory);
  view->resize(900, 6000);
  view->show();
  QCoreApplication::processEvents();
  return view;
}

void BM_NarrationSectionBuilt(benchmark::State& run) {
  setup();  // the data folder, the loaded state and the account's voices, before the clock runs
  for (auto _ : run) {
    auto view = built();
    if (view->picker()->gallery("elevenlabs")->cards().size() != kAccountVoices) run.SkipWithError("voices missing");
    run.PauseTiming();
    view.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_NarrationSectionBuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoiceCardTapped(benchmark::State& run) {
  auto view = built();
  VoiceGallery* builtin = view->picker()->gallery("builtin");
  const QList<VoiceCard*> cards = builtin->cards();
  int i = 0;
  for (auto _ : run) {
    QTest::mouseClick(cards[i++ % cards.size()], Qt::LeftButton, {}, QPoint(20, 20));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_VoiceCardTapped)->Unit(benchmark::kMillisecond)->UseRealTime();

// A download held open on loopback: each step is the pack's progress notification.
void BM_VoicePackProgressStep(benchmark::State& run) {
  NarrationBench& s = setup();
  QTemporaryDir root;
  test::FakeVoiceEngines engines;
  s.voices.server.route("/tts-models/kokoro-multi-lang-v1_0.tar.bz2",
                        {.body = QByteArray(4 * 1024 * 1024, 'x'), .stallAfter = 3 * 1024 * 1024});
  LocalVoice pack(s.voices.http, s.voices.server.url("/tts-models"), root.path() + "/voices", engines.factory());
  ViewContext context = s.context;
  context.services.localVoice = &pack;
  auto view = std::make_unique<NarrationView>(context, SettingsWrite(context), s.memory);
  view->resize(900, 6000);
  view->show();
  QCoreApplication::processEvents();
  spawn(pack.download(), QStringLiteral("bench download"));
  if (!QTest::qWaitFor([&] { return pack.progress() > 0.5; }, 30000)) run.SkipWithError("the download did not start");
  QCoreApplication::processEvents();
  for (auto _ : run) emit pack.changed();  // what the download emits at each further 1 %
  if (!view->picker()->packCard()->text()->text().startsWith("Downloading")) run.SkipWithError("not downloading");
  if (view->picker()->isDirty()) run.SkipWithError("a progress step refreshed the galleries");
  run.PauseTiming();
  view.reset();
  run.ResumeTiming();
}
BENCHMARK(BM_VoicePackProgressStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
