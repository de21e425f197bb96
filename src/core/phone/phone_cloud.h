#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mp {

class AccountLink;
class HttpClient;
class PhoneHub;

// The phone's notifications through the account server: a long poll on the
// phone feed hands them to the hub, and dismiss commands go back to the phone.
// Runs on the UI thread from `start` until it is destroyed; it never throws
// out of its loop. Listeners hear when `connected` or `error` changes.
class PhoneCloud : public QObject {
  Q_OBJECT

 public:
  static constexpr Duration kOffWait = seconds(5);
  static constexpr Duration kFirstBackOff = seconds(5);
  static constexpr Duration kMaxBackOff = seconds(60);
  static constexpr Duration kRejectedWait = seconds(30);
  static constexpr Duration kFeedDeadline = seconds(40);
  static constexpr Duration kCommandDeadline = seconds(15);
  static inline const QString kRejected = QStringLiteral("Signed out. Sign in again under Account & sync.");
  static inline const QString kUnreachable = QStringLiteral("Can't reach your account right now; trying again.");

  // `phoneEnabled` reads the setting of that name; it is asked before every request.
  PhoneCloud(PhoneHub& hub, AccountLink& account, HttpClient& client, std::function<bool()> phoneEnabled,
             QObject* parent = nullptr);
  ~PhoneCloud() override;

  bool running() const { return _running; }
  // The last feed answer was good.
  bool connected() const { return _connected; }
  // The present problem, for the settings' status line.
  const std::optional<QString>& error() const { return _error; }
  // When the last good answer arrived.
  std::optional<Time> lastCheck() const { return _lastCheck; }
  // The feed position; none means the next request asks for the newest state.
  std::optional<std::int64_t> last() const { return _last; }

  // Begins the feed loop; a second call does nothing.
  void start();
  // Asks the phone to dismiss one notification; nothing is sent for an empty
  // key or while signed out. Failures are ignored.
  QCoro::Task<> dismissOnPhone(QString key);
  // Asks the phone to dismiss all of them, while signed in.
  QCoro::Task<> dismissAllOnPhone();

 signals:
  void changed();

 private:
  QCoro::Task<> _loop();
  // Hands a feed answer to the hub; false when it cannot be read.
  QCoro::Task<bool> _apply(QByteArray body, bool first);
  QCoro::Task<> _command(Json body);
  QList<QPair<QByteArray, QByteArray>> _headers() const;
  void _set(bool connected, std::optional<QString> error);

  PhoneHub& _hub;
  AccountLink& _account;
  HttpClient& _client;
  std::function<bool()> _phoneEnabled;
  bool _running = false;
  bool _connected = false;
  std::optional<QString> _error;
  std::optional<Time> _lastCheck;
  std::optional<std::int64_t> _last;
};

}  // namespace mp
