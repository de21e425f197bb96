#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

#include <functional>

namespace mp {

class SwitchTile;

// A switch row of a settings group: the label as its title, the subtitle
// under it when given; toggling calls `onChange` with the new value. Refreshes
// give new values through setValues, which never calls back.
class SettingsSwitch : public QWidget {
  Q_OBJECT

 public:
  SettingsSwitch(const Theme& theme, std::function<void(bool)> onChange, QWidget* parent = nullptr);

  void setValues(const QString& label, bool on, const QString& subtitle = {});
  bool isOn() const;
  SwitchTile* tile() const { return _tile; }

 private:
  SwitchTile* _tile;
  std::function<void(bool)> _onChange;
};

}  // namespace mp
