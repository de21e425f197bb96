/*
 * Paints and sizes a button that acts as a container. The look passed to setLook is stored, and
 * each paint draws the fill, the pointer overlay and the border from it; entering or leaving just
 * schedules a repaint.
 */
#include "ui/kit/tappable.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace mp {

Tappable::Tappable(std::function<void()> onTap, QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void Tappable::setLook(Argb fill, Argb border, double radius, Argb hover) {
  _fill = fill;
  _border = border;
  _radius = radius;
  _hover = hover;
  update();
}

// A plain button would not size itself by its children, so the layout is asked; without one the
// invalid QSize means no preference.
QSize Tappable::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }

QSize Tappable::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

void Tappable::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 1-pixel pen straddles its path, so half a pixel inward keeps the border inside the widget.
  const double inset = alphaOf(_border) ? 0.5 : 0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath shape;
  shape.addRoundedRect(box, _radius, _radius);
  if (alphaOf(_fill)) p.fillPath(shape, QColor::fromRgba(_fill));
  if (underMouse() || isDown()) p.fillPath(shape, QColor::fromRgba(isDown() ? mix(_hover, _hover | 0xFF000000u, 0.1) : _hover));
  if (alphaOf(_border)) {
    p.setPen(QPen(QColor::fromRgba(_border), 1));
    p.drawPath(shape);
  }
}

void Tappable::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  update();
}

void Tappable::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

}  // namespace mp
