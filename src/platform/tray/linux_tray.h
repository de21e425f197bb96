#pragma once

#include "platform/tray/tray_service.h"

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace mp {

// The tray icon through Qt: a StatusNotifierItem over D-Bus where the desktop
// hosts one, else an XEmbed icon in the system tray.
class LinuxTray final : public QObject, public TrayService {
  Q_OBJECT

 public:
  explicit LinuxTray(QObject* parent = nullptr);
  ~LinuxTray() override;

  void setListener(TrayListener* listener) override { _listener = listener; }
  void show(const QString& iconFile, const QString& tooltip) override;
  void setMenu(const QList<TrayEntry>& entries) override;
  void remove() override;

 private:
  TrayListener* _listener = nullptr;
  std::unique_ptr<QMenu> _menu;
  std::unique_ptr<QSystemTrayIcon> _icon;
};

}  // namespace mp
