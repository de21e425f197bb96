// The phone settings section over the well-used data folder of the load
// benchmark, its phone hub full (40 notifications) with 5 paired phones and the
// receiver listening on loopback: the pure snapshot, the refresh after one
// switch is flipped, the first frame of the settings page on the section, and
// the QR code's making, which happens once per process.
#include "core/phone/lan/phone_lan.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_hub_lan.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_firewall.h"
#include "support/loaded_page.h"
#include "support/settings_first_frame.h"
#include "support/temp_store.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/phone/phone_app_qr.h"
#include "ui/settings/phone/phone_settings_snapshot.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

struct Setup : bench::LoadedPage {
  test::TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  PhoneHubLan hubLan{hub};
  PhoneLan lan{hubLan, PhoneLanOptions{.tcpPort = 0, .udpPort = 0}};
  test::FakeFirewall firewall;

  Setup() {
    for (int i = 0; i < PhoneHub::kMaxItems; ++i)
      test::await(hub.receive({{"key", std::to_string(i)},
                               {"app", i % 2 ? "com.ring" : "org.telegram.messenger"},
                               {"appName", i % 2 ? "Ring" : "Telegram"},
                               {"title", "Motion at the front door " + std::to_string(i)},
                               {"text", "Someone walked up the path and rang the bell."}}));
    for (int i = 0; i < 5; ++i)
      hub.addPhone({.id = QStringLiteral("phone%1").arg(i),
                    .name = QStringLiteral("Pixel %1").arg(i + 5),
                    .tokenHash = QString::number(i),
                    .paired = Time::fromLocal(2026, 3, 4 + i, 10, 0)});
    state->updateSettings([](Settings& s) { s.phoneLan = true; });
    lan.start();
    context.view.services.phoneHub = &hub;
    context.view.services.phoneLan = &lan;
    context.view.services.firewall = &firewall;
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_PhoneSettingsSnapshot(benchmark::State& run) {
  Setup& s = setup();
  const PhoneSectionState section{.addresses = {"192.168.1.20"}, .firewallOk = true};
  for (auto _ : run) {
    const PhoneSettingsSnapshot snap = phoneSettingsSnapshot(
        s.state->settings(), phoneSettingsFacts(&s.hub, &s.lan, nullptr, nullptr), section, &s.hub);
    benchmark::DoNotOptimize(snap.phones.size());
  }
}
BENCHMARK(BM_PhoneSettingsSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

std::unique_ptr<SettingsPage> firstFrame() {
  return bench::settingsFirstFrame(setup().context, QStringLiteral("phone"));
}

// "Show on the desktop widget" flipped: the write (save queued, every view told)
// and the deferred refreshes of the section and of whatever else listens.
void BM_PhoneSettingsRefreshAfterOneChange(benchmark::State& run) {
  auto page = firstFrame();
  ToggleSwitch* toggle = page->findChild<SettingsSwitch*>(QStringLiteral("phoneWidget"))->tile()->toggle();
  for (auto _ : run) {
    toggle->click();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_PhoneSettingsRefreshAfterOneChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhoneSettingsFirstFrame(benchmark::State& run) {
  setup();
  for (auto _ : run) {
    auto page = firstFrame();
    run.PauseTiming();
    page.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_PhoneSettingsFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the first showing pays once; every later one reuses the kept image.
void BM_PhoneAppQrMade(benchmark::State& run) {
  const QString address = phoneAppDownloadAddress();
  for (auto _ : run) benchmark::DoNotOptimize(qrCodeImage(address));
}
BENCHMARK(BM_PhoneAppQrMade)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
