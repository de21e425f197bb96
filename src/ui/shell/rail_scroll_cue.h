#pragma once

#include "ui/theme/theme.h"

#include <QAbstractButton>

namespace mp {

// Over one end of the rail's list while sections lie beyond it: the list fades
// into the background under a chevron pointing the way. A click scrolls there.
class RailScrollCue : public QAbstractButton {
  Q_OBJECT

 public:
  enum class End { top, bottom };
  static constexpr int kHeight = 30;

  RailScrollCue(const Theme& theme, End end, QWidget* parent = nullptr);
  End end() const { return _end; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Theme& _theme;
  End _end;
};

}  // namespace mp
