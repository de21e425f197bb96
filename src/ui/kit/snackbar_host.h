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
// a new snack replaces the one showing, which ends as if it timed out. A
// waiting snack (an undo bar) has no timer and a close button instead.
class SnackbarHost : public QFrame {
  Q_OBJECT

 public:
  // The window's host, made on first use.
  static SnackbarHost* of(QWidget* inWindow, const Theme& theme);
  ~SnackbarHost() override;

  // `done(true)` when the action was pressed, `done(false)` when it went away.
  // Gives the snack's number, for ending this one snack later.
  quint64 present(const SnackRequest& request, std::function<void(bool)> done);
  // Ends the snack showing, if any, as if it timed out.
  void dismiss();
  // Ends the snack `number` as if it timed out, if it is still the one showing.
  void dismiss(quint64 number);
  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SnackbarHost(QWidget* window, const Theme& theme);
  void finish(bool action);
  void place();

  QLabel* _text;
  QPushButton* _action;
  QPushButton* _close;
  Timer _timer;
  quint64 _number = 0;
  std::function<void(bool)> _done;
};

}  // namespace mp
