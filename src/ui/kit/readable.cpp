/*
 * Centres one child in a column of limited width and caps its own size hints at that same limit.
 */
#include "ui/kit/readable.h"

#include <algorithm>

namespace mp {

Readable::Readable(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent), _child(child), _maxWidth(maxWidth) {
  child->setParent(this);
  child->show();
}

QSize Readable::sizeHint() const {
  if (!_child) return {};
  const QSize hint = _child->sizeHint();
  return {std::min(hint.width(), _maxWidth), hint.height()};
}

QSize Readable::minimumSizeHint() const {
  if (!_child) return {};
  const QSize hint = _child->minimumSizeHint();
  return {std::min(hint.width(), _maxWidth), hint.height()};
}

void Readable::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!_child) return;
  // The smallest limit wins: 1000 wide with a maximum of 720 gives a 720 wide child at x = 140,
  // unless the child's own maximum is lower.
  const int width = std::min({this->width(), _maxWidth, _child->maximumWidth()});
  _child->setGeometry((this->width() - width) / 2, 0, width, height());
}

}  // namespace mp
