/*
 * Shows, replaces and withdraws desktop notifications over D-Bus and passes their actions back to
 * the program. Two maps carry the state: the program's toast id leads to the server's id, and the
 * server's id leads to the payload handed to the activation callback. Showing a toast fills both,
 * while withdrawing it or the server's closed signal empties them. start must come first, as it
 * sets the callback and subscribes to the signals.
 */
#include "platform/notifications/linux_notifications.h"

#include <QCoroDBusPendingReply>
#include <QDBusInterface>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <stdexcept>

namespace mp {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }
}  // namespace

LinuxNotifications::LinuxNotifications(QDBusConnection bus, QObject* parent) : QObject(parent), _bus(std::move(bus)) {}

// The ampersand has to go first: done last, it would turn the "&lt;" made from "<" into
// "&amp;lt;".
QString LinuxNotifications::escapeBody(const QString& body) {
  QString escaped = body;
  escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return escaped;
}

QCoro::Task<bool> LinuxNotifications::start(Activation onActivated) {
  if (!_bus.isConnected()) throw std::runtime_error("no session bus");
  _onActivated = std::move(onActivated);
  // Naming the service makes the bus deliver only signals its owner sends.
  _bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(uint, QString)));
  _bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
  // Serves as a probe: the answer's fields are not read, but an error shows that no server can be
  // reached, and start throws.
  QDBusPendingReply<QString, QString, QString, QString> reply = _bus.asyncCall(call("GetServerInformation"));
  co_await reply;
  if (reply.isError()) throw std::runtime_error(reply.error().message().toStdString());
  co_return true;
}

QCoro::Task<> LinuxNotifications::show(quint32 id, QString title, QString body, QString payload) {
  QDBusMessage notify = call(QStringLiteral("Notify"));
  const auto known = _serverIds.find(id);
  // Copied out before the wait, during which a closed signal may erase the entry. 0 asks the
  // server for a new notification.
  const uint replaces = known == _serverIds.end() ? 0u : known->second;
  notify << QStringLiteral("Mirel Pindle") << replaces << QString() << title << escapeBody(body) << QStringList()
         << QVariantMap() << -1;
  QDBusPendingReply<uint> reply = _bus.asyncCall(notify);
  co_await reply;
  if (reply.isError()) throw std::runtime_error(reply.error().message().toStdString());
  const uint serverId = reply.value();
  // If toast 7 was 41 and the server answers 42, the payload of 41 is dropped so that it can't
  // linger without a toast.
  if (replaces != 0 && replaces != serverId) _payloads.erase(replaces);
  _serverIds[id] = serverId;
  _payloads[serverId] = payload;
}

QCoro::Task<> LinuxNotifications::withdraw(quint32 id) {
  const auto known = _serverIds.find(id);
  if (known == _serverIds.end()) co_return;
  const uint serverId = known->second;
  // Both entries go before the request is sent, so a late action on this toast finds no payload. A
  // failed close is not reported.
  _serverIds.erase(known);
  _payloads.erase(serverId);
  QDBusMessage close = call(QStringLiteral("CloseNotification"));
  close << serverId;
  QDBusPendingReply<> reply = _bus.asyncCall(close);
  co_await reply;
}

void LinuxNotifications::onActionInvoked(uint serverId, const QString& action) {
  const auto it = _payloads.find(serverId);
  if (it == _payloads.end() || !_onActivated) return;
  _onActivated(it->second, action);
}

void LinuxNotifications::onClosed(uint serverId, uint) {
  _payloads.erase(serverId);
  for (auto it = _serverIds.begin(); it != _serverIds.end(); ++it) {
    if (it->second == serverId) {
      _serverIds.erase(it);
      break;
    }
  }
}

}  // namespace mp
