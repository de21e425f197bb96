/*
 * Keeps a target value and a drawn value apart and lets an animation move the drawn one towards
 * the target, repainting at each change. Until the first show only the target changes, so the
 * first sweep starts at 0. The painting itself is a free function that needs no widget.
 */
#include "ui/kit/progress_ring.h"

#include "ui/kit/brand_gradient.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace mp {

ProgressRing::ProgressRing(const Theme& theme, double value, int size, double strokeWidth, QWidget* child,
                           QWidget* parent)
    : QWidget(parent),
      _primary(theme.colors.primary),
      _track(withOpacity(theme.colors.text, 0.09)),
      _stroke(strokeWidth),
      _target(std::clamp(value, 0.0, 1.0)),
      _animation(new QVariantAnimation(this)) {
  setFixedSize(size, size);
  _animation->setDuration(500);
  _animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setDrawn(v.toDouble()); });
  if (child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, Qt::AlignCenter);
  }
}

void ProgressRing::setValue(double value) {
  const double v = std::clamp(value, 0.0, 1.0);
  // Comparing after the clamp means that 1.2 followed by 1.5 does not restart the animation, as
  // both are 1.
  if (v == _target) return;
  _target = v;
  if (_shown) animateTo(v);
}

void ProgressRing::animateTo(double value) {
  _animation->stop();
  // Starting from what is on screen keeps the ring from jumping when a new value interrupts a
  // running sweep.
  _animation->setStartValue(_drawn);
  _animation->setEndValue(value);
  _animation->start();
}

void ProgressRing::setDrawn(double value) {
  if (value == _drawn) return;
  _drawn = value;
  update();
}

void ProgressRing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows, such as coming back to a page, do not replay the sweep.
  if (_shown) return;
  _shown = true;
  animateTo(_target);
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintRing(p, QRectF(rect()), _drawn, _stroke, _track, _primary);
}

void paintRing(QPainter& p, const QRectF& box, double value, double strokeWidth, Argb track, Argb primary) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double half = strokeWidth / 2;
  // A stroke is centred on its path, so the path moves in by half: at width 7 in a 60 box it runs
  // from 3.5 to 56.5.
  const QRectF circle = box.adjusted(half, half, -half, -half);
  QPen pen(QColor::fromRgba(track), strokeWidth, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(circle);
  const double v = std::clamp(value, 0.0, 1.0);
  // The span is negative to run clockwise: 0.25 gives -1440 from a start of 1440, ending at 3
  // o'clock.
  if (v > 0) {
    pen.setBrush(brandGradient(primary, box));
    p.setPen(pen);
    // Qt counts angles in 1/16 degree, counter-clockwise from 3 o'clock.
    p.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(v * 360 * 16)));
  }
  p.restore();
}

}  // namespace mp
