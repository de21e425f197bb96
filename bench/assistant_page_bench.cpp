// The assistant's screens over a long-used data folder (10,000 reminders,
// 5,000 notes, 2,000 events): the labels of 300 proposed actions that name
// items of the folder, and the page's refresh after a new answer in a chat of
// 100 answers with three action cards each. The provider is the custom one on
// a FakeAiProvider on loopback. Also leaves the long chat in the gallery.
#include "core/assistant/ai_action.h"
#include "core/assistant/pindle_chat.h"
#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/fakes/fake_ai_provider.h"
#include "support/gallery.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "support/task_probe.h"
#include "ui/pages/assistant/ai_action_label.h"
#include "ui/pages/assistant/assistant_page_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

struct Setup {
  test::FakeTime time{bench::loadFolderStart() + days(3)};
  bench::LoadedPage loaded;
  HttpClient http;
  test::FakeAiProvider fake{AiProvider::custom, QString()};
  std::unique_ptr<PindleChat> chat;
  int asked = 0;

  Setup() {
    AppState& state = *loaded.state;
    state.updateSettings([this](Settings& s) {
      s.aiDefault = AiProvider::custom;
      for (AiConfig& c : s.aiConfigs)
        if (c.provider == AiProvider::custom) c = fake.config();
    });
    chat = std::make_unique<PindleChat>(state, nullptr, http, nullptr, nullptr);
  }

  // Three actions on items of the folder: a change, a deletion, a shopping list.
  Json actionsAbout(int n) const {
    const AppState& state = *loaded.state;
    const QString reminder = state.reminders()[(n * 97) % state.reminders().size()]->id;
    const QString note = state.notes()[(n * 31) % state.notes().size()]->id;
    return Json::array({
        Json{{"type", "update"}, {"id", reminder.toStdString()}, {"title", "Renamed"}, {"steps", {"One", "Two"}}},
        Json{{"type", "delete"}, {"id", note.toStdString()}},
        Json{{"type", "shop"}, {"items", {"milk", "eggs", "bread", "butter", "rice"}}},
    });
  }

  void ask() {
    const int n = asked++;
    fake.replyText(QStringLiteral("Answer %1\n```actions\n%2\n```").arg(n).arg(QString::fromStdString(dumpCompact(actionsAbout(n)))));
    test::TaskProbe<void> probe(chat->send(QStringLiteral("Question %1").arg(n)));
    if (!probe.wait(60000)) std::abort();
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

QList<AiAction> threeHundredActions() {
  QList<AiAction> actions;
  for (int n = 0; n < 100; ++n)
    for (const Json& a : setup().actionsAbout(n)) actions.append(AiAction::fromJson(a));
  return actions;
}

void BM_LabelsOf300Actions(benchmark::State& run) {
  const AppState& state = *setup().loaded.state;
  const QList<AiAction> actions = threeHundredActions();
  for (auto _ : run) {
    ItemTitles titles(state);
    for (const AiAction& a : actions) benchmark::DoNotOptimize(aiActionLabel(state, a, titles));
  }
  run.counters["actions"] = double(actions.size());
}
BENCHMARK(BM_LabelsOf300Actions)->Unit(benchmark::kMillisecond);

// One label on its own, as a single card makes it: at worst a scan of the lists.
void BM_OneLabel(benchmark::State& run) {
  const AppState& state = *setup().loaded.state;
  const QList<AiAction> actions = threeHundredActions();
  qsizetype i = 0;
  for (auto _ : run) benchmark::DoNotOptimize(aiActionLabel(state, actions[i++ % actions.size()]));
}
BENCHMARK(BM_OneLabel)->Unit(benchmark::kMicrosecond);

void BM_PageRefreshAfterANewAnswer(benchmark::State& run) {
  Setup& s = setup();
  while (s.asked < 100) s.ask();
  QWidget window;
  window.resize(1200, 900);
  auto* page = new AssistantPage(s.loaded.context, &window);
  page->resize(window.size());
  window.show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  for (auto _ : run) {
    // The answer arrives unheard, off the clock; then the page hears of it.
    run.PauseTiming();
    {
      const QSignalBlocker unheard(s.chat.get());
      s.ask();
    }
    run.ResumeTiming();
    emit s.chat->changed();
    page->refreshIfDirty();  // one more turn; every card's state
    QCoreApplication::processEvents();  // its layout
  }
  run.counters["turns"] = double(s.chat->turns().size());
  run.counters["built"] = double(page->turnViews().size());
  test::saveToGallery(&window, QStringLiteral("assistant_long_chat_1200_dark"));
}
BENCHMARK(BM_PageRefreshAfterANewAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
