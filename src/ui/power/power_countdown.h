#pragma once

#include "ui/power/power_timer_snapshot.h"
#include "ui/theme/theme.h"

#include <QWidget>

class QPushButton;

namespace mp {

class PowerTimer;

// The pending power timer as a strip: the action's icon, "Shut down in 1h 5m"
// and "Cancel". Takes no space while nothing is pending. Redrawn at each
// notification of the timer (every 30 seconds while one is pending), never by
// a clock of its own; red under 5 minutes left. The icon and text are painted,
// so a new time left repaints the strip alone and lays out nothing around it.
class PowerCountdown : public QWidget {
  Q_OBJECT

 public:
  // `timer` may be null: nothing ever shows. `outer` is room kept around the strip.
  PowerCountdown(const Theme& theme, PowerTimer* timer, QMargins outer = {}, QWidget* parent = nullptr);

  const PowerCountdownSnapshot& shown() const { return _shown; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  Theme _theme;
  PowerTimer* _timer;
  QMargins _outer;
  PowerCountdownSnapshot _shown;
  QFont _font;
  QPushButton* _cancel;
  // Drawn once: later notifications that change nothing repaint nothing.
  bool _painted = false;
};

}  // namespace mp
