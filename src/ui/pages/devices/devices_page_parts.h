#pragma once

#include "ui/pages/devices/devices_page_snapshot.h"
#include "ui/theme/theme.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace mp {

class ClampedText;
class ElidedLabel;
class SwitchTile;

// This computer as the other devices see it: its name with "Rename", and the
// switch that lets them control it.
class ThisDevicePanel : public QFrame {
  Q_OBJECT

 public:
  ThisDevicePanel(const Theme& theme, std::function<void()> rename, std::function<void(bool)> allow,
                  QWidget* parent = nullptr);
  void setValues(const QString& name, bool allow);

 private:
  ElidedLabel* _name;
  SwitchTile* _allow;
};

// One of the account's latest commands: what, from and to whom, and how it went.
class RecentCommandRow : public QWidget {
  Q_OBJECT

 public:
  RecentCommandRow(const Theme& theme, QWidget* parent = nullptr);
  void setRow(const RecentRowSnapshot& row);

 private:
  const Theme& _theme;
  RecentRowSnapshot _row;
  bool _drawn = false;
  QLabel* _icon;
  ClampedText* _title;
  QLabel* _line;
};

Argb recentToneColor(RecentTone tone, const Theme& theme);

}  // namespace mp
