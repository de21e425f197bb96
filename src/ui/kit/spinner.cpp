/*
 * Paints a three-quarter arc at an angle driven by an endless animation, each new value of which
 * asks for a repaint. Showing the widget starts the animation and hiding it stops it, so a hidden
 * spinner does no work.
 */
#include "ui/kit/spinner.h"

#include "ui/theme/theme_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace mp {

Spinner::Spinner(Argb color, int size, QWidget* parent)
    : QWidget(parent), _color(color), _size(size), _turn(new QVariantAnimation(this)) {
  setFixedSize(size, size);
  setAccessibleName(QStringLiteral("Working"));
  _turn->setStartValue(0);
  // 360 looks the same as 0, so the loop restarts without a jump.
  _turn->setEndValue(360);
  _turn->setDuration(900);
  _turn->setLoopCount(-1);
  connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _angle = v.toInt();
    update();
  });
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Size 32 gives a stroke of 4; size 12 would give 1.5 and is held at 2.
  const double stroke = std::max(2.0, _size / 8.0);
  p.setPen(QPen(qcolor(_color), stroke, Qt::SolidLine, Qt::RoundCap));
  const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
  // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus makes it turn
  // clockwise.
  p.drawArc(box, -_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _turn->start();
}

void Spinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  _turn->stop();
}

}  // namespace mp
