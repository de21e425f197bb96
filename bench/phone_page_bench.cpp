// The Phone page over the well-used data folder of the load benchmark, its
// phone hub full (40 notifications, each with a 640-pixel picture): the pure
// snapshot, the refresh after a new notification and one search keystroke,
// each to the page laid out.
#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "support/temp_store.h"
#include "ui/pages/phone/phone_page_snapshot.h"
#include "ui/pages/phone/phone_page_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

std::string pictureBase64(int seed) {
  QImage image(640, 360, QImage::Format_RGB32);
  image.fill(QColor(30 + seed * 5 % 200, 90, 140));
  QPainter p(&image);
  p.fillRect(200, 80, 120 + seed % 50, 200, QColor(90, 60, 40));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 80);
  return bytes.toBase64().toStdString();
}

struct Setup : bench::LoadedPage {
  test::TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  int next = 0;

  Setup() {
    static const char* const apps[][2] = {{"com.ring", "Ring"}, {"org.telegram.messenger", "Telegram"},
                                          {"com.google.android.gm", "Gmail"}, {"com.bank.app", "Bank"}};
    for (int i = 0; i < PhoneHub::kMaxItems; ++i) receive(apps[i % 4][0], apps[i % 4][1]);
    context.view.services.phoneHub = &hub;
    state->updateSettings([](Settings& s) { s.notesGrid = true; });
  }
  void receive(const char* app, const char* appName) {
    ++next;
    test::await(hub.receive({{"key", std::to_string(next)},
                             {"app", app},
                             {"appName", appName},
                             {"title", "Motion at the front door " + std::to_string(next)},
                             {"text", "Someone walked up the path and rang the bell."},
                             {"image", pictureBase64(next)}}));
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

std::unique_ptr<PhoneInboxPage> shownPage() { return bench::shown<PhoneInboxPage>({1360, 852}, setup().context); }

void BM_PhonePageSnapshot(benchmark::State& run) {
  Setup& s = setup();
  const PhonePageFilter filter;
  for (auto _ : run) {
    const PhonePageSnapshot snap = phonePageSnapshot(s.state->settings(), &s.hub, {}, filter);
    benchmark::DoNotOptimize(snap.count);
  }
}
BENCHMARK(BM_PhonePageSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new notification arrives (the oldest goes): the hub's work and the page's refresh.
void BM_PhonePageRefreshAfterNewItem(benchmark::State& run) {
  Setup& s = setup();
  auto page = shownPage();
  for (auto _ : run) {
    run.PauseTiming();
    // The picture's encoding is the phone's work, not ours.
    const std::string picture = pictureBase64(s.next);
    run.ResumeTiming();
    ++s.next;
    test::await(s.hub.receive({{"key", std::to_string(s.next)},
                               {"app", "com.ring"},
                               {"appName", "Ring"},
                               {"title", "Motion " + std::to_string(s.next)},
                               {"image", picture}}));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_PhonePageRefreshAfterNewItem)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page's own share of that: the refresh and the frame, without the hub's writing of the picture.
void BM_PhonePageRefreshAndFrame(benchmark::State& run) {
  setup();
  auto page = shownPage();
  for (auto _ : run) {
    page->markDirty();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_PhonePageRefreshAndFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One more letter typed, and one taken back.
void BM_PhonePageSearchKeystroke(benchmark::State& run) {
  setup();
  auto page = shownPage();
  bool longer = true;
  for (auto _ : run) {
    page->setSearch(longer ? QStringLiteral("front") : QStringLiteral("fron"));
    longer = !longer;
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_PhonePageSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
