#pragma once

#include <QWidget>

namespace mp {

// The setup banner at the top of the Today page. It re-runs its check each
// time the application becomes active; on the desktop the check has nothing
// to do and the banner shows nothing (no size).
class SetupBanner : public QWidget {
  Q_OBJECT

 public:
  explicit SetupBanner(QWidget* parent = nullptr);
  int checks() const { return _checks; }

 private:
  void check() { ++_checks; }
  int _checks = 0;
};

// The web welcome of the Today page: nothing on the desktop (no size).
class WebWelcome : public QWidget {
  Q_OBJECT

 public:
  explicit WebWelcome(QWidget* parent = nullptr);
};

}  // namespace mp
