/*
 * Paints a round toggle whose look follows one number, _fill, from 0 for an open ring to 1 for a
 * full disc with its tick. A tap only runs the callback; the state changes when setDone() is
 * called, which moves _fill to its new end.
 */
#include "ui/kit/check_circle.h"

#include "ui/theme/theme_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace mp {

CheckCircle::CheckCircle(bool done, Argb color, std::function<void()> onTap, int size, QMargins insets,
                         QWidget* parent)
    : QAbstractButton(parent), _done(done), _color(color), _size(size), _insets(insets), _onTap(std::move(onTap)),
      _fill(done ? 1 : 0), _anim(new QVariantAnimation(this)) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setToolTip(done ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done"));
  _anim->setDuration(160);
  connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _fill = v.toDouble();
    update();
  });
  connect(this, &QAbstractButton::clicked, this, [this] {
    // The callback may be empty, and calling an empty std::function throws.
    if (_onTap) _onTap();
  });
}

void CheckCircle::setDone(bool done) {
  if (done == _done) return;
  _done = done;
  setToolTip(done ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done"));
  _anim->stop();
  // Starts from the current fill, so a change back halfway through a fade does not jump.
  _anim->setStartValue(_fill);
  _anim->setEndValue(done ? 1.0 : 0.0);
  if (isVisible()) {
    _anim->start();
  } else {
    // A hidden circle skips the fade and is already in its final state when shown.
    _fill = done ? 1 : 0;
    update();
  }
}

void CheckCircle::setColor(Argb color) {
  if (color == _color) return;
  _color = color;
  update();
}

QSize CheckCircle::sizeHint() const {
  return {_size + _insets.left() + _insets.right(), _size + _insets.top() + _insets.bottom()};
}

void CheckCircle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset of 0.9 is half the pen's width, so the ring stays within the size: for 20, a box of
  // 18.2 plus 1.8 of pen.
  const QRectF box(_insets.left() + 0.9, _insets.top() + 0.9, _size - 1.8, _size - 1.8);
  if (underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(withOpacity(_color, 0.12)));
    // The hover disc reaches 1.1 pixels beyond the size on each side, room that the insets have to
    // give.
    p.drawEllipse(box.adjusted(-2, -2, 2, 2));
  }
  if (_fill > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(withOpacity(_color, _fill)));
    p.drawEllipse(box);
  }
  p.setPen(QPen(qcolor(_color), 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(box);
  if (_fill > 0) {
    // A tick of 0.7 × size, centred.
    const double t = 0.7 * _size;
    const QPointF c = box.center();
    QPainterPath tick;
    tick.moveTo(c.x() - 0.32 * t, c.y() + 0.02 * t);
    tick.lineTo(c.x() - 0.1 * t, c.y() + 0.24 * t);
    tick.lineTo(c.x() + 0.34 * t, c.y() - 0.22 * t);
    // The tick fades in with the disc. Its stroke is a tenth of the size, 2 pixels for 20, but
    // never below 1.6.
    p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(255 * _fill)), std::max(1.6, _size / 10.0), Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
  }
}

}  // namespace mp
