#pragma once

#include "core/ports/toast_service.h"

#include <QDBusConnection>
#include <QObject>

#include <map>

namespace mp {

// Toasts through the desktop's notification server (org.freedesktop.Notifications).
// Bodies are escaped, since servers read them as markup and they carry outside
// text; signals count only from the server that owns the name.
class LinuxNotifications final : public QObject, public ToastService {
  Q_OBJECT

 public:
  explicit LinuxNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  QCoro::Task<bool> start(Activation onActivated) override;
  QCoro::Task<> show(quint32 id, QString title, QString body, QString payload) override;
  QCoro::Task<> withdraw(quint32 id) override;

  // "&", "<" and ">" as entities.
  static QString escapeBody(const QString& body);

 private slots:
  void onActionInvoked(uint serverId, const QString& action);
  void onClosed(uint serverId, uint reason);

 private:
  QDBusConnection _bus;
  Activation _onActivated;
  std::map<quint32, uint> _serverIds;    // toast id -> the server's id last given for it
  std::map<uint, QString> _payloads;     // server id -> launch payload
};

}  // namespace mp
