#pragma once

#include "core/ports/system_color_scheme.h"

class QDBusMessage;

namespace mp {

// The desktop portal's org.freedesktop.appearance "color-scheme" over the
// session bus: 1 prefers dark, 2 prefers light, 0 states no preference.
// Without a bus or a portal it states none and prints nothing.
class LinuxColorScheme final : public SystemColorScheme {
  Q_OBJECT

 public:
  explicit LinuxColorScheme(QObject* parent = nullptr);

  // Reads the setting once and follows its changes.
  void start();
  std::optional<bool> prefersDark() const override { return _dark; }

 private slots:
  void onSettingChanged(const QDBusMessage& signal);

 private:
  void read(const QString& method);
  void take(const QVariant& value);

  std::optional<bool> _dark;
};

}  // namespace mp
