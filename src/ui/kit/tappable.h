#pragma once

#include "ui/theme/argb.h"

#include <QAbstractButton>

#include <functional>

namespace mp {

// A whole area that reacts to a tap: a rounded fill and border, a light
// overlay under the pointer, the tap action on click. Its children only show.
class Tappable : public QAbstractButton {
  Q_OBJECT

 public:
  Tappable(std::function<void()> onTap, QWidget* parent = nullptr);

  void setLook(Argb fill, Argb border, double radius, Argb hover);
  Argb fill() const { return _fill; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Argb _fill = 0;
  Argb _border = 0;
  Argb _hover = 0;
  double _radius = 0;
};

}  // namespace mp
