/*
 * Caches measured heights in a small ring, emptied when the label's inputs differ from those last
 * measured with.
 */
#include "ui/kit/wrap_label.h"

namespace mp {

WrapLabel::WrapLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

WrapLabel::Inputs WrapLabel::inputs() const {
  return {text(), font(), contentsMargins(), margin(), indent(), alignment(), textFormat(), wordWrap()};
}

int WrapLabel::heightForWidth(int width) const {
  const Inputs now = inputs();
  if (!(now == _measuredWith)) {
    _measuredWith = now;
    _measured.fill({});
  }
  for (const Measured& m : _measured)
    if (m.width == width) return m.height;
  const int height = QLabel::heightForWidth(width);
  _measured[_next] = {width, height};
  // A fifth width overwrites the oldest slot: the index runs 0, 1, 2, 3, 0.
  _next = (_next + 1) % int(_measured.size());
  return height;
}

}  // namespace mp
