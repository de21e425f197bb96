#pragma once

#include <QObject>

class QDBusMessage;

namespace mp::runner {

// The desktop's light or dark preference, from the desktop portal's
// org.freedesktop.appearance "color-scheme" setting over the session bus.
// Without a portal nothing is reported and nothing is printed.
class DesktopColorScheme : public QObject {
  Q_OBJECT

 public:
  explicit DesktopColorScheme(QObject* parent = nullptr);

  // Reads the setting once and then follows its changes.
  void start();

 signals:
  // Each time the setting was read or changed.
  void darkChanged(bool dark);

 private slots:
  // SettingChanged (group, key, value).
  void onSettingChanged(const QDBusMessage& signal);

 private:
  void read(const QString& method);
  void report(const QVariant& value);
};

}  // namespace mp::runner
