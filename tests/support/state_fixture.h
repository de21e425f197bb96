#pragma once

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/fake_time.h"
#include "support/fakes/fake_desktop.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace mp::test {

// A real AppState over a temporary data folder, with virtual time. Put
// documents first (as an earlier run would have left them), then load():
//   StateFixture f;
//   f.putDocument("reminders", Json::array());
//   AppState& state = f.load();
class StateFixture {
 public:
  explicit StateFixture(Time start = Time::fromLocal(2026, 12, 16, 9, 0));
  ~StateFixture();
  StateFixture(const StateFixture&) = delete;
  StateFixture& operator=(const StateFixture&) = delete;

  // Writes the document of `key` straight into the folder.
  void putDocument(const QString& key, const Json& value);
  // Loads the state from the folder over `desktop`, running the event loop
  // until it is loaded.
  AppState& load();
  // The same over other ports (none: a desktop without any).
  AppState& load(const DesktopPorts& ports);

  // Writes every pending document now and waits for every write.
  void flush();
  // Waits for the disk writes already handed to the file worker (those whose
  // debounce has run out), without writing anything still pending.
  void finishWrites();
  // The document of `key` as it is on disk; null when there is none.
  Json document(const QString& key) const;
  // The keys that have a document on disk, sorted.
  QStringList documentKeys() const;
  // Deletes every document (and backup), so documentKeys() later shows what was written since.
  void clearDocuments();
  // How often the state signalled a change or a minute tick since load() (or the last reset).
  int notifications = 0;

  QString folder() const { return _dir.path(); }

  FakeTime time;
  // The desktop the state reaches; set its functions before or after load().
  FakeDesktop desktop;
  // The state fetches linked calendars through it.
  HttpClient http;

 private:
  QTemporaryDir _dir;

 public:
  std::shared_ptr<Store> store;
  std::shared_ptr<AppState> state;
};

}  // namespace mp::test
