/*
 * Lets a content widget be dragged sideways over a painted strip. The event filter sees the
 * content's mouse events first and turns a mostly horizontal drag into pull() calls; letting go
 * calls release(), which springs the row back and may run the action. swipe() takes the same path
 * without a mouse. `_offset` is the one logical position, positive towards the end, and is
 * mirrored for right-to-left text only where the content is placed or the strip is painted.
 */
#include "ui/kit/swipe_row.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>

namespace mp {

namespace {
// A drag shorter than this is still a press of the row.
constexpr int kSlop = 10;
constexpr int kIcon = 22;
}  // namespace

SwipeRow::SwipeRow(QWidget* content, QWidget* parent)
    : QWidget(parent), _content(content), _spring(new QVariantAnimation(this)) {
  _content->setParent(this);
  _content->installEventFilter(this);
  _content->setAutoFillBackground(false);
  setSizePolicy(_content->sizePolicy());
  _spring->setDuration(180);
  _spring->setEasingCurve(QEasingCurve::OutBack);
  // The spring moves the row through pull() as well, so `_offset`, the content and the strip stay
  // in step.
  connect(_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { pull(v.toInt()); });
}

// A third of the width, held between 40 and 96: 90 gives 40, 210 gives 70 and 600 gives 96.
int SwipeRow::threshold() const { return std::min(96, std::max(40, width() / 3)); }

int SwipeRow::heightForWidth(int width) const {
  // The row always claims a height for its width, so content without one answers with its hint.
  return _content->hasHeightForWidth() ? _content->heightForWidth(width) : _content->sizeHint().height();
}

QSize SwipeRow::sizeHint() const { return _content->sizeHint(); }
QSize SwipeRow::minimumSizeHint() const { return _content->minimumSizeHint(); }

void SwipeRow::swipe(int dx) {
  pull(towardsEnd(dx));
  release();
}

void SwipeRow::pull(int offset) {
  // Only a direction with an action moves.
  if ((offset > 0 && !_towardsEnd.run) || (offset < 0 && !_towardsStart.run)) offset = 0;
  // The row moves by its own width at most: at 300 wide, a drag of 400 counts as 300.
  offset = std::clamp(offset, -width(), width());
  if (offset == _offset) return;
  _offset = offset;
  _content->move(isRightToLeft() ? -_offset : _offset, 0);
  update();
}

void SwipeRow::release() {
  // Copied because pull(0) below resets `_offset` before the threshold test.
  const int pulled = _offset;
  // A pull of 0 picks the start action, but the threshold of at least 40 keeps it from running.
  const SwipeAction& action = pulled > 0 ? _towardsEnd : _towardsStart;
  _spring->stop();
  _spring->setStartValue(pulled);
  _spring->setEndValue(0);
  if (isVisible())
    _spring->start();
  else
    pull(0);
  // Last: the action may change what this row shows.
  if (std::abs(pulled) >= threshold() && action.run) action.run();
}

bool SwipeRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _content) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) {
        _pressed = true;
        _swiping = false;
        // Global, because the content moves with the drag and local positions would shift along
        // with it.
        _pressAt = e->globalPosition().toPoint();
        _spring->stop();
      }
      // The content must get the press too, or its own taps would not work.
      return false;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!_pressed) return false;
      const QPoint d = e->globalPosition().toPoint() - _pressAt;
      if (!_swiping) {
        // A move of (12, 5) starts a swipe; (8, 0) is too short and (12, 15) too steep. Once
        // started, the swipe is not tested again, so it may come back to 0.
        if (std::abs(d.x()) < kSlop || std::abs(d.x()) <= std::abs(d.y())) return false;
        _swiping = true;
        // The row's own press ends outside it: no tap, no long press.
        const QPointF outside(-10000, -10000);
        QMouseEvent end(QEvent::MouseButtonRelease, outside, _content->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, e->modifiers());
        // With the filter still on, the made-up release would come back here and end the swipe
        // that has just begun.
        _content->removeEventFilter(this);
        QApplication::sendEvent(_content, &end);
        _content->installEventFilter(this);
      }
      pull(towardsEnd(d.x()));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton || !_pressed) return false;
      _pressed = false;
      // The press never became a swipe, so the content gets its release and can treat it as a tap.
      if (!_swiping) return false;
      _swiping = false;
      release();
      return true;
    }
    default:
      return false;
  }
}

void SwipeRow::paintEvent(QPaintEvent*) {
  if (_offset == 0) return;
  const SwipeAction& action = _offset > 0 ? _towardsEnd : _towardsStart;
  // Only the strip the row uncovers, with the icon near its outer edge.
  const int shift = isRightToLeft() ? -_offset : _offset;
  // At 300 wide, a shift of -80 uncovers x 220 to 300, and the icon starts at 300 - 20 - 22 = 258.
  const QRect strip = shift > 0 ? QRect(0, 0, shift, height()) : QRect(width() + shift, 0, -shift, height());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 12, 12);
  // The shape spans the full row; the clip cuts it to the strip, so only the outer corners look
  // round.
  p.setClipRect(strip);
  p.fillPath(shape, qcolor(withOpacity(action.color, 0.18)));
  const int x = shift > 0 ? 20 : width() - 20 - kIcon;
  materialIcon(action.icon, qcolor(action.color), kIcon).paint(&p, QRect(x, (height() - kIcon) / 2, kIcon, kIcon));
}

void SwipeRow::resizeEvent(QResizeEvent*) {
  // Keeps the current pull, so a resize in the middle of a drag does not make the row jump.
  _content->setGeometry(isRightToLeft() ? -_offset : _offset, 0, width(), height());
}

}  // namespace mp
