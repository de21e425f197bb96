#pragma once

#include "core/json/json.h"
#include "core/sync/account_link.h"
#include "core/sync/sync_change.h"
#include "core/sync/sync_record.h"
#include "core/sync/sync_status.h"
#include "core/time/scheduler.h"
#include "core/time/time.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace mp {

class AppState;
class BrowserOpener;
class HttpClient;
class Secrets;
class Store;
struct HttpRequest;

namespace test {
struct SyncServiceInternals;
}

// The user's account on the account server and the sync of this computer's
// records through it: browser sign-in, sign-out, deletion, the device list,
// and the sync rounds with their timers and stored position. One instance
// lives as long as the program; it notifies (`changed`) whenever its status,
// error sentence, account data or device list changes.
class SyncService final : public AccountLink {
  Q_OBJECT
  friend struct test::SyncServiceInternals;

 public:
  static inline const QString kStateKey = QStringLiteral("syncstate");
  static inline const QString kTokenKey = QStringLiteral("sync:token");
  // Changes per request, both ways.
  static constexpr qsizetype kSlice = 1500;
  static constexpr Duration kPollEvery = seconds(2);
  static constexpr Duration kSignInFor = seconds(600);
  static constexpr Duration kRoundEvery = seconds(60);
  static constexpr Duration kFirstRound = seconds(3);
  static constexpr Duration kAfterChange = seconds(4);
  static constexpr Duration kFirstDevices = seconds(8);
  static constexpr Duration kDevicesEvery = seconds(21600);

  // Digests (20 bytes) by record id, per collection.
  using Digests = std::map<QString, std::unordered_map<QString, QByteArray, SyncIdHash>>;

  // `store` is the service's own store on the state's data folder; the token
  // lives in `secrets`; `http` is also lent to the Google calendars client.
  SyncService(AppState& state, std::shared_ptr<Store> store, std::shared_ptr<Secrets> secrets, HttpClient& http,
              BrowserOpener& browser, QObject* parent = nullptr);
  ~SyncService() override;

  // The `syncServer` setting, or the built-in address; worked out at every request.
  QString server() const override;
  std::optional<QString> token() const override;

  // This computer's label: "Linux", or the host name followed by " (Linux)".
  static QString device();
  // The label for a host name ("Linux" for an empty one, "Phone" or "iPhone").
  static QString deviceLabel(const QString& hostName);

  SyncStatus status() const { return _status; }
  // The sentence of the last failed sign-in or sync loop.
  const std::optional<QString>& lastError() const { return _lastError; }
  // The end of the last successful sync loop.
  std::optional<Time> lastSync() const { return _lastSync; }
  const QString& email() const { return _email; }
  const QString& name() const { return _name; }
  // The account's signed-in devices as the server listed them.
  const QList<Json>& devices() const { return _devices; }
  HttpClient& http() const { return _http; }

  // Reads the stored sync state, starts the timers when signed in and follows
  // the state's changes from then on. Once, at start-up.
  QCoro::Task<> init();

  // Opens the server's sign-in page in the browser and waits up to 600 s for
  // the account's token. Nothing while a sign-in waits.
  QCoro::Task<> signIn();
  // Abandons a waiting sign-in.
  void cancelSignIn();
  // Tells the server (when a token is stored), then forgets the account here
  // whatever it answered.
  QCoro::Task<> signOut();
  // Deletes the account at the server; the sentence to show, or none when done.
  QCoro::Task<std::optional<QString>> deleteAccount();
  // Reloads the device list; failures change nothing.
  QCoro::Task<> refreshDevices();

  // Runs sync rounds until nothing more is asked; while a loop runs, asks it
  // for one more round and returns at once.
  QCoro::Task<> syncNow();

 private:
  struct SignedOut {};
  using Pair = std::pair<QString, QString>;

  QList<QPair<QByteArray, QByteArray>> _auth(const QString& token) const;
  HttpRequest _request(QByteArray method, const QString& path, Duration deadline) const;

  QCoro::Task<> _waitForSignIn(QString state, Time deadline);
  QCoro::Task<> _signedIn(Json reply, QString token);
  void _failSignIn(const QString& sentence);
  QCoro::Task<> _forget();

  void _startTimers();
  void _onLocalChange();
  QCoro::Task<> _round();
  QCoro::Task<QList<SyncChange>> _exchange(QString token, Json changes);
  // The received changes that would change something here.
  QList<SyncChange> _changing(const QList<SyncChange>& received) const;
  void _noteReceived(const QList<SyncChange>& received, const QList<SyncFailure>& failures);
  Json _stateDocument() const;
  void _readState(const Json& document);
  QCoro::Task<> _saveState();
  // "Exception: " and the failure's sentence.
  static QString _textForm(const std::exception& failure);

  AppState& _state;
  const std::shared_ptr<Store> _store;
  const std::shared_ptr<Secrets> _secrets;
  HttpClient& _http;
  BrowserOpener& _browser;

  SyncStatus _status = SyncStatus::signedOut;
  std::optional<QString> _lastError;
  std::optional<Time> _lastSync;
  QString _email;
  QString _name;
  QList<Json> _devices;

  std::int64_t _since = 0;
  std::int64_t _historyMark = 0;
  bool _first = true;
  Digests _hashes;

  Timer _syncTimer;
  Timer _debounce;
  Timer _devicesTimer;
  Timer _firstRoundTimer;
  Timer _firstDevicesTimer;
  bool _running = false;
  bool _again = false;
  bool _applying = false;
  std::optional<QString> _signInState;
  // Per received (collection, id) of the running round: its digest here once
  // applied, or none when it is not held here or could not be applied.
  std::map<Pair, std::optional<QByteArray>> _received;
  // Cleared when the service goes, so a coroutine that wakes later stops.
  const std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace mp
