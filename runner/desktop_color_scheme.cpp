/*
 * Asks the desktop portal for its color scheme over D-Bus without blocking, and emits darkChanged
 * for each usable answer. Starting subscribes to changes and sends one read; the reply and later
 * signals both end in report(), which unwraps the value and tests it.
 */
#include "runner/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace mp::runner {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// "Read" wraps the value in one more variant than "ReadOne" and the signal.
QVariant unwrap(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  return value;
}

}  // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {}

void DesktopColorScheme::start() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Subscribed before the read is sent, so a change made while the answer is pending is not
  // missed.
  bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QDBusMessage)));
  read(QStringLiteral("ReadOne"));
}

void DesktopColorScheme::read(const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  call << kGroup << kKey;
  // As a child of this object the watcher is destroyed with it, so a late reply cannot reach a
  // dead receiver.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
    // Deletion is deferred because the watcher is still emitting its signal and its reply is read
    // next.
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      report(reply.arguments().constFirst());
    } else if (method == QLatin1String("ReadOne") &&
               reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
      // Only a failed "ReadOne" leads here, so a "Read" that fails too ends the attempts and
      // reports nothing.
      read(QStringLiteral("Read"));  // portals before version 2
    }
  });
}

void DesktopColorScheme::onSettingChanged(const QDBusMessage& signal) {
  const QVariantList args = signal.arguments();
  // The signal is sent for other settings as well, so group and key must match. The size is tested
  // first to keep the indexes valid.
  if (args.size() == 3 && args[0].toString() == kGroup && args[1].toString() == kKey) report(args[2]);
}

void DesktopColorScheme::report(const QVariant& value) {
  const QVariant scheme = unwrap(value);
  bool ok = false;
  // A value that is not a number leaves ok false, and then nothing is emitted.
  const uint code = scheme.toUInt(&ok);
  // 1 prefers dark; 0 (no preference) and 2 (light) keep the default title bar.
  if (ok) emit darkChanged(code == 1);
}

}  // namespace mp::runner
