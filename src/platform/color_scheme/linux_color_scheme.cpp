/*
 * Follows the desktop's dark or light preference over D-Bus. start() subscribes to changes and
 * asks for the current value; the reply and later signals both end in take(), which stores the
 * preference and emits changed() when it differs. The calls are asynchronous, so the preference
 * stays unset until the first usable answer arrives.
 */
#include "platform/color_scheme/linux_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace mp {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// "Read" answers with one more variant around the value than "ReadOne" and the signal.
QVariant unwrapped(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  // Loops because the depth differs by source; a value with no wrapper comes back as it is.
  return value;
}

}  // namespace

LinuxColorScheme::LinuxColorScheme(QObject* parent) : SystemColorScheme(parent) {}

void LinuxColorScheme::start() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Subscribed before the read, so a change made while the reply is under way is not missed.
  bus.connect(kPortal, kObject, kSettings, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QDBusMessage)));
  read(QStringLiteral("ReadOne"));
}

void LinuxColorScheme::read(const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kObject, kSettings, method);
  call << kAppearance << kColorScheme;
  // Owned by this object, which is also the connection's context, so the callback cannot run after
  // it is destroyed.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
    // Deferred because the watcher is still emitting the signal being handled.
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // Only an unknown "ReadOne" leads to a second try. That one passes "Read" as the method, so
    // the fallback cannot repeat; other errors leave the preference as it was.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      take(reply.arguments().constFirst());
    else if (method == QLatin1String("ReadOne") &&
             reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
      read(QStringLiteral("Read"));  // portals before version 2
  });
}

void LinuxColorScheme::onSettingChanged(const QDBusMessage& signal) {
  const QVariantList args = signal.arguments();
  // The signal covers the portal's other settings too; its arguments are namespace, key and value.
  if (args.size() == 3 && args[0].toString() == kAppearance && args[1].toString() == kColorScheme) take(args[2]);
}

void LinuxColorScheme::take(const QVariant& value) {
  bool ok = false;
  const uint code = unwrapped(value).toUInt(&ok);
  // A value that is no number keeps the last known preference.
  if (!ok) return;
  // 1 gives true and 2 gives false; 0 and unknown codes give no preference. A first answer of 0
  // therefore emits nothing, as the preference starts out unset.
  const std::optional<bool> dark = code == 1 ? std::optional(true) : code == 2 ? std::optional(false) : std::nullopt;
  if (dark == _dark) return;
  _dark = dark;
  emit changed();
}

}  // namespace mp
