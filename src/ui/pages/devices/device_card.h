#pragma once

#include "ui/pages/devices/devices_page_snapshot.h"
#include "ui/theme/theme.h"

#include <QFrame>
#include <QHash>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace mp {

class ElidedLabel;
class Presenter;

// One of the user's other devices: its name and state, its pending power
// timer and the buttons that send it commands. Kept by the page across
// refreshes: its buttons are updated in place while they stay the same, so
// focus and an open "More" menu survive.
class DeviceCard : public QFrame {
  Q_OBJECT

 public:
  struct Calls {
    // An action's button or menu entry, or "Cancel it" (`cancel`).
    std::function<void(const QString& action)> onAction;
    std::function<void()> onSchedule;
    std::function<void()> onMessage;
  };

  DeviceCard(const Theme& theme, Presenter* presenter, Calls calls, QWidget* parent = nullptr);

  void setCard(const DeviceCardSnapshot& card);
  const DeviceCardSnapshot& card() const { return _card; }
  QPushButton* control(const QString& key) const { return _controls.value(key); }

 private:
  void rebuildControls(const DeviceCardSnapshot& card);
  void openMore();

  Theme _theme;
  Presenter* _presenter;
  Calls _calls;
  DeviceCardSnapshot _card;
  bool _drawn = false;
  QLabel* _avatar;
  ElidedLabel* _name;
  QLabel* _dot;
  QLabel* _status;
  QFrame* _timer;
  QLabel* _timerIcon;
  QLabel* _timerText;
  QPushButton* _cancel;
  QWidget* _controlsBox;
  QHash<QString, QPushButton*> _controls;
  QToolButton* _more = nullptr;
  QLabel* _note;
};

}  // namespace mp
