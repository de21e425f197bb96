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
// so a new time left repaints only the words and lays out nothing around it.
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
  QRect stripArea() const;
  QRect iconArea() const;
  QRect textArea() const;
  // `text` elided to the room the words have.
  QString fittedText(const QString& text) const;
  // Where the words are painted now or were before: the first to the wider.
  QRect changedTextArea(const QString& before) const;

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
