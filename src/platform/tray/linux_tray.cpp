/*
 * Shows one tray icon with a menu and passes clicks and menu choices to the listener. The menu and
 * the icon live apart: show and setMenu may come in either order, as the first to run makes the
 * menu and the other reuses it, and remove drops just the icon. The listener is looked up at each
 * event, so it may be set late or be null.
 */
#include "platform/tray/linux_tray.h"

#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <stdexcept>

namespace mp {

LinuxTray::LinuxTray(QObject* parent) : QObject(parent) {}

LinuxTray::~LinuxTray() = default;

void LinuxTray::show(const QString& iconFile, const QString& tooltip) {
  if (!QFileInfo::exists(iconFile)) throw std::runtime_error(("no icon at " + iconFile).toStdString());
  const QIcon icon(iconFile);
  // An icon whose file can't be decoded need not be null, so its sizes are checked too.
  if (icon.isNull() || icon.availableSizes().isEmpty())
    throw std::runtime_error(("the icon " + iconFile + " cannot be read").toStdString());
  if (!QSystemTrayIcon::isSystemTrayAvailable()) throw std::runtime_error("the desktop has no system tray");
  if (!_menu) _menu = std::make_unique<QMenu>();
  // A repeated call makes a new icon but keeps the menu with its entries.
  _icon = std::make_unique<QSystemTrayIcon>(icon);
  _icon->setToolTip(tooltip);
  _icon->setContextMenu(_menu.get());
  connect(_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger && _listener) _listener->onTrayClick();
  });
  _icon->show();
}

void LinuxTray::setMenu(const QList<TrayEntry>& entries) {
  if (!_menu) _menu = std::make_unique<QMenu>();
  _menu->clear();
  for (const TrayEntry& entry : entries) {
    if (entry.kind == TrayEntry::Kind::separator) {
      _menu->addSeparator();
      continue;
    }
    // A label's "&" is text, not the mark of a mnemonic.
    QAction* action = _menu->addAction(QString(entry.label).replace(u'&', QStringLiteral("&&")));
    if (entry.kind == TrayEntry::Kind::checkbox) {
      action->setCheckable(true);
      action->setChecked(entry.checked);
    }
    // Queued: the listener may rebuild this menu, which deletes the action.
    connect(
        action, &QAction::triggered, this,
        [this, key = entry.key] {
          if (_listener) _listener->onTrayMenuItem(key);
        },
        Qt::QueuedConnection);
  }
}

void LinuxTray::remove() {
  if (_icon) _icon->hide();
  _icon.reset();
}

}  // namespace mp
