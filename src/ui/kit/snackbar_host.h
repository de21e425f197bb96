#pragma once

#include "core/time/scheduler.h"
#include "ui/kit/presenter.h"
#include "ui/theme/theme.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace mp {

// The floating snack bar at the bottom centre of one window. One at a time:
// a new snack replaces the one showing, which ends as if it timed out.
class SnackbarHost : public QFrame {
  Q_OBJECT

 public:
  // The window's host, made on first use.
  static SnackbarHost* of(QWidget* inWindow, const Theme& theme);
  ~SnackbarHost() override;

  // `done(true)` when the action was pressed, `done(false)` when it went away.
  void present(const SnackRequest& request, std::function<void(bool)> done);
  // Ends the snack showing, if any, as if it timed out.
  void dismiss();
  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SnackbarHost(QWidget* window, const Theme& theme);
  void finish(bool action);
  void place();

  QLabel* _text;
  QPushButton* _action;
  Timer _timer;
  std::function<void(bool)> _done;
};

}  // namespace mp
