#pragma once

#include "ui/theme/theme.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace mp {

// An on/off switch: a rounded track with a round thumb, in the theme's colours.
class ToggleSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  ToggleSwitch(const Theme& theme, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {44, 26}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Theme _theme;
};

// A settings row: a title, an optional sub-line under it and a switch at the
// right; the whole row toggles. `toggled(bool)` carries the user's change.
class SwitchTile : public QWidget {
  Q_OBJECT

 public:
  SwitchTile(const Theme& theme, QWidget* parent = nullptr);

  // New values without emitting `toggled`; an empty sub-line hides it.
  void setValues(const QString& title, const QString& subtitle, bool on);
  bool isOn() const;
  ToggleSwitch* toggle() const { return _switch; }

 signals:
  void toggled(bool on);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* _title;
  QLabel* _subtitle;
  ToggleSwitch* _switch;
};

}  // namespace mp
