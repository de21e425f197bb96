#pragma once

#include "core/async/completion.h"
#include "core/json/json.h"
#include "core/remote/remote_command.h"
#include "core/remote/remote_device.h"
#include "core/remote/remote_outcome.h"
#include "core/time/scheduler.h"
#include "core/time/time.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mp {

class AccountLink;
class AppState;
class HttpClient;
class Store;
struct HttpRequest;

// Commands between the user's devices through the account server: announces
// this computer, lists the account's devices and recent commands, sends
// commands, and carries out this computer's own commands from a long-polled
// inbox, one at a time and each at most once (the inbox position is on disk
// before a command runs). Notifies after every device-list refresh.
class RemoteControl : public QObject {
  Q_OBJECT

 public:
  using Capabilities = std::function<QCoro::Task<QStringList>()>;
  using DeviceState = std::function<Json()>;
  using CommandHandler = std::function<QCoro::Task<RemoteOutcome>(RemoteCommand)>;

  // None is owned; all outlive this. `store` keeps the inbox position.
  RemoteControl(AccountLink& account, AppState& state, HttpClient& http, Store& store, QObject* parent = nullptr);
  ~RemoteControl() override;

  // What this computer accepts ("can" of the announcement); an empty list until set.
  Capabilities capabilities;
  // This computer's state ("state" of the announcement); an empty object until set.
  DeviceState deviceState;
  // Carries a command out; while unset, start() takes no commands.
  CommandHandler onCommand;

  // The account's devices and recent commands, as the last refresh found them.
  QList<RemoteDevice> devices;
  QList<RemoteCommand> recent;
  // This device's id at the server, once an announcement or a refresh told it.
  std::optional<QString> myId;
  // The sentence of the last failed refresh.
  std::optional<QString> lastError;
  // A refresh has finished at least once.
  bool loaded = false;

  // The setting `remoteName` trimmed, or this computer's host name.
  QString name() const;
  static QString platform() { return QStringLiteral("linux"); }

  // Once: listens to the account and the state, announces now and every 300 s,
  // and takes commands from the inbox when a handler is set.
  void start();
  // Announces this computer, unless signed out or (without `force`) the
  // announcement is the one the server last accepted. Failures are ignored.
  QCoro::Task<> hello(bool force = false);
  // Reloads `devices` and `recent` (emptied when signed out), then notifies.
  // One at a time: asked while one runs, it runs once more after it (for all
  // who asked meanwhile) and completes then, so an older answer never
  // replaces a newer one.
  QCoro::Task<> refresh();
  // Sends a command to another device; none, or the sentence of what went wrong.
  QCoro::Task<std::optional<QString>> send(RemoteDevice target, QString action, std::optional<Time> at, QString text);
  // The devices other than this one, in order.
  QList<RemoteDevice> others() const;

 signals:
  void changed();

 private:
  HttpRequest _request(QByteArray method, const QString& path, Duration deadline, const std::string& body = {}) const;
  QCoro::Task<> _refreshOnce();
  QCoro::Task<> _receive();
  QCoro::Task<> _handle(RemoteCommand command, std::int64_t serverNow);
  QCoro::Task<> _result(std::int64_t id, QString status, QString message);
  // Moves the inbox position and writes it to disk.
  QCoro::Task<> _advanceTo(std::int64_t position);
  // The position stored for this server and device, 0 for any other.
  std::int64_t _storedPositionFor(const QString& server, const QString& device) const;
  void _onState();
  void _onSync();

  AccountLink& _account;
  AppState& _state;
  HttpClient& _http;
  Store& _store;

  bool _started = false;
  bool _refreshing = false;
  // Ends when the refresh asked for during the running one has run.
  std::optional<Completion> _nextRefresh;
  std::string _lastHello;
  QString _lastSettings;
  QSet<std::int64_t> _seen;
  const QString _deviceName;
  Timer _helloTimer;

  // The inbox position and the server and device it belongs to.
  std::int64_t _position = 0;
  QString _positionServer;
  QString _positionDevice;
  // As last read from or written to the store.
  Json _stored;
};

}  // namespace mp
