// The narration settings section over the well-used data folder of the load
// benchmark: the section built to its first screen with the voice catalogue and
// 300 voices loaded from an ElevenLabs account, and to the rows under the
// picker that follow it; one download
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
#include "ui/settings/narration/voice_card_run.h"
#include "ui/settings/narration/voice_gallery.h"
#include "ui/settings/narration/voice_pack_card.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/settings/narration/voice_picker_view.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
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

// The section as the page shows it: in a scroll area of a 1360 × 852 window's
// section column, its first screen drawn.
struct ShownSection {
  std::unique_ptr<QScrollArea> scroll = std::make_unique<QScrollArea>();
  NarrationView* view = nullptr;
  VoicePickerView* picker() const { return view->picker(); }
};

ShownSection built(ViewContext context, const std::shared_ptr<VoicePickerMemory>& memory) {
  ShownSection shown;
  shown.scroll->setWidgetResizable(true);
  shown.view = new NarrationView(context, SettingsWrite(context), memory);
  shown.scroll->setWidget(shown.view);
  shown.scroll->resize(780, 852);
  shown.scroll->show();
  QCoreApplication::processEvents();
  return shown;
}
ShownSection built() { return built(setup().context, setup().memory); }

void BM_NarrationSectionBuilt(benchmark::State& run) {
  setup();  // the data folder, the loaded state and the account's voices, before the clock runs
  for (auto _ : run) {
    ShownSection shown = built();
    if (shown.picker()->gallery("elevenlabs")->cards().size() != kAccountVoices) run.SkipWithError("voices missing");
    run.PauseTiming();
    shown.scroll.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_NarrationSectionBuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same until the rows under the picker, made right after the first screen
// is drawn, are laid out and drawn too: what the whole section costs.
void BM_NarrationSectionCompleted(benchmark::State& run) {
  setup();
  for (auto _ : run) {
    ShownSection shown = built();
    for (int turn = 0; turn < 10 && !shown.view->restBuilt(); ++turn) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (!shown.view->restBuilt()) run.SkipWithError("the rows under the picker were never made");
    run.PauseTiming();
    shown.scroll.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_NarrationSectionCompleted)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same before any account voices are loaded: the share of the catalogue alone.
void BM_NarrationSectionBuiltCatalogueOnly(benchmark::State& run) {
  setup();
  const auto none = std::make_shared<VoicePickerMemory>();
  for (auto _ : run) {
    ShownSection shown = built(setup().context, none);
    run.PauseTiming();
    shown.scroll.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_NarrationSectionBuiltCatalogueOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoiceCardTapped(benchmark::State& run) {
  ShownSection shown = built();
  VoiceGallery* builtin = shown.picker()->gallery("builtin");
  const QList<VoiceCard> cards = builtin->cards();
  int i = 0;
  for (auto _ : run) {
    const VoiceCard& card = cards[i++ % cards.size()];
    QTest::mouseClick(card.run(), Qt::LeftButton, {}, card.rect().topLeft() + QPoint(20, 20));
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
  ShownSection shown = built(context, s.memory);
  spawn(pack.download(), QStringLiteral("bench download"));
  if (!QTest::qWaitFor([&] { return pack.progress() > 0.5; }, 30000)) run.SkipWithError("the download did not start");
  QCoreApplication::processEvents();
  VoicePackCard* card = shown.picker()->packCard();
  int step = 0;
  for (auto _ : run) {
    // What the card does at the pack's next 1 %: the new figure and bar, drawn.
    emit pack.changed();
    card->showPack(voicePackSnapshot(LocalVoiceStatus::downloading, (step++ % 100) / 100.0, std::nullopt, 333));
    card->repaint();
  }
  if (!card->text()->text().startsWith("Downloading")) run.SkipWithError("not downloading");
  if (shown.picker()->isDirty()) run.SkipWithError("a progress step refreshed the galleries");
}
BENCHMARK(BM_VoicePackProgressStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
