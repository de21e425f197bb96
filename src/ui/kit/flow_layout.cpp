/*
 * Lays out items in lines, like words in a paragraph. One walk, arrange, serves both uses:
 * heightForWidth runs it without moving anything and setGeometry runs it to place the items, so
 * the height promised and the lines drawn agree. The layout owns its items, and empty ones, such
 * as hidden widgets, take neither room nor gap.
 */
#include "ui/kit/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace mp {

FlowLayout::FlowLayout(QWidget* parent, int hGap, int vGap) : QLayout(parent), _hGap(hGap), _vGap(vGap) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= _items.size()) return nullptr;
  return _items.takeAt(index);
}

QSize FlowLayout::sizeHint() const {
  // One line when there is room for it.
  int w = 0, h = 0;
  for (QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    w += (w ? _hGap : 0) + s.width();
    h = std::max(h, s.height());
  }
  const QMargins m = contentsMargins();
  return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : _items)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x(), y = area.y(), lineHeight = 0;
  bool any = false;
  for (QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // right() is the last pixel inside, hence the 1. In a width of 100 with gaps of 6, three items
    // 40 wide would end at 40, 86 and 132, so the third wraps. An item at the start of a line
    // stays there even when it is too wide.
    if (x > area.x() && x + s.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + _vGap;
      lineHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + _hGap;
    lineHeight = std::max(lineHeight, s.height());
    any = true;
  }
  const QMargins m = contentsMargins();
  return any ? y + lineHeight - rect.y() + m.bottom() : 0;
}

}  // namespace mp
