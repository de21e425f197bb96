/*
 * Builds one signed-in or signed-out computer around a real SyncService and moves virtual time for
 * it. The constructor works in a fixed order: documents on disk first, then the state, its
 * settings, the secrets and last the service, so that each part finds what it reads at start.
 * State and service write through separate stores on the same folder, which is why flush() waits
 * for both.
 */
#include "support/sync_device.h"

#include "core/store/secretbox_protector.h"
#include "core/time/scheduler.h"
#include "support/await.h"
#include "support/fake_time.h"

#include <QFile>
#include <QTest>

#include <cstdio>
#include <exception>

namespace mp::test {

SyncDevice::SyncDevice(Options options) {
  const auto put = [&](const QString& key, const Json& value) {
    QFile file(_dir.path() + QLatin1Char('/') + key + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::fromStdString(dumpCompact(value)));
  };
  if (!options.welcome) put(QStringLiteral("alertstate"), Json{{"fired", Json::object()}});
  if (!options.syncState.is_null()) put(SyncService::kStateKey, options.syncState);
  stateStore = await(Store::at(_dir.path()));
  state = await(AppState::loadFrom(stateStore));
  if (!options.syncServer.isEmpty())
    state->updateSettings([&](Settings& s) { s.syncServer = options.syncServer; });
  store = await(Store::at(_dir.path()));
  // A fresh key per device, captured by value, so the protector gets the same key each time it
  // asks.
  const QByteArray key = SecretboxProtector::newKey();
  secrets = await(Secrets::open(_dir.path(), std::make_shared<SecretboxProtector>([key](bool) {
                                  return std::optional<QByteArray>(key);
                                })));
  if (options.token) await(secrets->set(SyncService::kTokenKey, options.token));
  service = std::make_unique<SyncService>(*state, store, secrets, http, browser);
  await(service->init());
  // Connected after init(), so what happens during start-up is not counted.
  QObject::connect(state.get(), &AppState::changed, state.get(), [this] { ++stateNotifications; });
  QObject::connect(service.get(), &SyncService::changed, service.get(), [this] { ++serviceNotifications; });
  stateNotifications = 0;
}

SyncDevice::~SyncDevice() {
  // The service holds a reference to the state, so it goes first; the state is disposed of only
  // after both stores are flushed.
  service.reset();
  try {
    flush();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sync device: %s\n", e.what());
  }
  state->dispose();
}

void SyncDevice::flush() {
  await(stateStore->flush());
  await(store->flush());
}

Json SyncDevice::storedSyncState() const {
  QFile file(_dir.path() + QStringLiteral("/syncstate.json"));
  if (!file.open(QIODevice::ReadOnly)) return Json();
  return parseJson(file.readAll());
}

bool driveUntil(const std::function<bool()>& done, Duration limit, Duration step) {
  // Throws std::bad_cast when the installed scheduler is not a FakeTime.
  auto& time = dynamic_cast<FakeTime&>(Scheduler::instance());
  // The limit itself is included: with 3 s and steps of 1 s there are four rounds, and time moves
  // by 4 s in all. The step must be above zero, or the loop ends only when `done` holds.
  for (Duration spent{0}; spent <= limit; spent += step) {
    // Let the sockets answer before time moves on.
    for (int i = 0; i < 4 && !done(); ++i) QTest::qWait(4);
    if (done()) return true;
    time.advance(step);
  }
  // What is left is real work (disk writes, the server's hashing), not waiting.
  return QTest::qWaitFor(done, 10000);
}

void driveFor(Duration span, Duration step) {
  auto& time = dynamic_cast<FakeTime&>(Scheduler::instance());
  // Time moves in whole steps, so a span of 2.5 s with steps of 1 s advances by 3 s.
  for (Duration spent{0}; spent < span; spent += step) {
    QTest::qWait(16);
    time.advance(step);
  }
  QTest::qWait(16);
}

}  // namespace mp::test
