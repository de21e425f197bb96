// The Devices page over the data folder of a long-used installation, signed
// in, with 20 devices on the account and its 50 latest commands: the page's
// snapshot, and the refresh after one device changed (it went offline), with
// the frame it draws.
#include "core/remote/remote_control.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "support/sync_device.h"
#include "ui/pages/devices/devices_page_snapshot.h"
#include "ui/pages/devices/devices_page_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

// Fills a RemoteControl by hand with devices and commands, hooks it into a loaded page's context
// and times the Devices page on it. Both benchmarks share the one setup that setup() builds on
// first use, so a change made by one stays for the next. The snapshot benchmark calls the page's
// functions directly, while the refresh benchmark goes through the changed signal, the event loop
// and a repaint. Members are built in declared order, and remote takes references to account and
// to the page's state, so it has to stay below both.
struct DevicesSetup {
  bench::LoadedPage& page;
  test::SyncDevice account{test::SyncDevice::Options{.syncServer = QStringLiteral("http://127.0.0.1:9"),
                                                     .token = QStringLiteral("tok")}};
  RemoteControl remote{*account.service, *page.state, account.http, *account.store};

  explicit DevicesSetup(bench::LoadedPage& loaded) : page(loaded) {
    const QStringList platforms{"windows", "linux", "macos", "android", "ios"};
    const QStringList power{"shutdown", "restart", "sleep", "lock", "screenOff", "hibernate", "signOut", "cancel"};
    RemoteDevice self;
    self.id = QStringLiteral("d0");
    self.name = QStringLiteral("Desk");
    self.self = true;
    remote.devices << self;
    for (int i = 1; i < 20; ++i) {
      RemoteDevice d;
      d.id = QStringLiteral("d%1").arg(i);
      d.name = QStringLiteral("Device number %1").arg(i);
      d.platform = platforms[i % platforms.size()];
      // Phones get ring and message, computers the eight power actions and message. With i % 5
      // choosing the platform, d3 is an android and d4 an ios device, while d5 is windows again.
      d.can = d.platform == u"android" || d.platform == u"ios" ? QStringList{"ring", "message"} : power + QStringList{"message"};
      // Every third device is offline: d3, d6, d9, d12, d15 and d18.
      d.online = i % 3 != 0;
      d.lastSeen = now() - minutes(i * 7);
      if (i % 4 == 0) {
        d.powerAt = (now() + hours(3)).ms();
        d.powerAction = QStringLiteral("shutdown");
      }
      remote.devices << d;
    }
    const QStringList statuses{"pending", "done", "scheduled", "refused", "expired", "failed"};
    for (int i = 0; i < 50; ++i) {
      RemoteCommand c;
      // Ids fall from 1000 to 951 while the age grows by 11 minutes a step, so the list runs from
      // newest to oldest.
      c.id = 1000 - i;
      c.to = QStringLiteral("d%1").arg(i % 20);
      // The offset of 3 keeps sender and receiver different: i = 17 goes from d0 to d17.
      c.from = QStringLiteral("d%1").arg((i + 3) % 20);
      c.action = i % 5 == 0 ? QStringLiteral("message") : power[i % power.size()];
      c.text = QStringLiteral("Message number %1").arg(i);
      c.status = statuses[i % statuses.size()];
      c.created = now() - minutes(i * 11);
      remote.recent << c;
    }
    remote.loaded = true;
    // The context gets plain pointers, so this setup must live as long as any page that uses them.
    page.context.view.services.sync = account.service.get();
    page.context.view.services.remote = &remote;
  }
};

DevicesSetup& setup() {
  static bench::LoadedPage loaded;
  // Comes after loaded because it keeps a reference to it; statics are destroyed in reverse order,
  // so the page data also outlives it.
  static DevicesSetup s(loaded);
  return s;
}

void BM_DevicesSnapshot(benchmark::State& run) {
  DevicesSetup& s = setup();
  for (auto _ : run) {
    // Gathering the facts is inside the loop, so the time covers both that and the snapshot made
    // from them.
    const DevicesFacts facts = devicesFacts(*s.page.state, &s.remote, s.account.service.get(), true, {});
    benchmark::DoNotOptimize(devicesPageSnapshot(facts, s.page.state->settings()));
  }
}
BENCHMARK(BM_DevicesSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DevicesRefreshAfterOneChange(benchmark::State& run) {
  DevicesSetup& s = setup();
  auto page = bench::shown<DevicesPage>({1000, 900}, s.page.context);
  for (auto _ : run) {
    // Index 5 is d5, as d0 was added first. It starts online (5 % 3 is 2), so the first pass takes
    // it offline and the next brings it back; each pass has a real change to show.
    s.remote.devices[5].online = !s.remote.devices[5].online;
    emit s.remote.changed();
    // The page's deferred refresh, then its frame.
    QCoreApplication::processEvents();
    page->repaint();
  }
}
BENCHMARK(BM_DevicesRefreshAfterOneChange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
