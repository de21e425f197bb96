/*
 * Lays items out in wrapping lines and, at each resize, sizes the items first and then fits the
 * minimum height to their lines.
 */
#include "ui/settings/narration/wrapping_run.h"

#include "ui/kit/flow_layout.h"

namespace mp {

WrappingRun::WrappingRun(int hGap, int vGap, QWidget* parent) : QWidget(parent) { new FlowLayout(this, hGap, vGap); }

void WrappingRun::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitItems();
  fitHeight();
}

void WrappingRun::fitHeight() {
  const int needed = layout()->heightForWidth(width());
  // An unchanged height is not set again, so the layout settles.
  if (needed > 0 && needed != minimumHeight()) setMinimumHeight(needed);
}

}  // namespace mp
