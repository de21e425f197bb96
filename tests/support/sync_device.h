#pragma once

#include "core/net/http_client.h"
#include "core/state/app_state.h"
#include "core/store/secrets.h"
#include "core/store/store.h"
#include "core/sync/sync_service.h"
#include "support/fakes/fake_browser.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace mp::test {

// One of the user's computers for sync tests: a real AppState over a data
// folder of its own (without the first-start welcome items unless asked),
// the sync service's store and secrets on that folder, an HTTP client, a fake
// browser, and the SyncService over them, initialised. Needs a FakeTime (or
// the real clock) installed for its whole life. Counts the notifications of
// the state and of the service.
class SyncDevice {
 public:
  struct Options {
    bool welcome = false;
    // Written into the settings before the service starts.
    QString syncServer;
    // Stored in the secrets before the service starts: signed in from the start.
    std::optional<QString> token;
    // The "syncstate" document an earlier run left.
    Json syncState;
  };

  explicit SyncDevice(Options options);
  SyncDevice() : SyncDevice(Options{}) {}
  ~SyncDevice();
  SyncDevice(const SyncDevice&) = delete;
  SyncDevice& operator=(const SyncDevice&) = delete;

  QString folder() const { return _dir.path(); }
  // The stored "syncstate" document as it is on disk (null when none).
  Json storedSyncState() const;
  // Writes every pending document of the state and the service.
  void flush();

 private:
  QTemporaryDir _dir;

 public:
  std::shared_ptr<Store> stateStore;
  std::shared_ptr<AppState> state;
  std::shared_ptr<Store> store;
  std::shared_ptr<Secrets> secrets;
  HttpClient http;
  FakeBrowser browser{http};
  std::unique_ptr<SyncService> service;
  int stateNotifications = 0;
  int serviceNotifications = 0;
};

// Moves virtual time on in steps of `step`, letting real sockets answer
// between steps, until `done` holds; false when it did not within `limit`.
bool driveUntil(const std::function<bool()>& done, Duration limit, Duration step = seconds(1));
// Moves virtual time on by `span` in steps, letting real sockets answer between steps.
void driveFor(Duration span, Duration step = seconds(1));

}  // namespace mp::test
