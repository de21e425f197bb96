#pragma once

#include <QObject>

#include <optional>

namespace mp {

// The desktop's light or dark preference, for the "system" theme mode.
class SystemColorScheme : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // True for dark, false for light; none when the desktop states no preference.
  virtual std::optional<bool> prefersDark() const = 0;

 signals:
  void changed();
};

}  // namespace mp
