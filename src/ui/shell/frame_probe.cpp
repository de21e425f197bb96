/*
 * Requests a repaint of one tiny widget and turns its paint event into a signal, while mouse
 * events pass through it.
 */
#include "ui/shell/frame_probe.h"

namespace mp {

FrameProbe::FrameProbe(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frameProbe"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(0, 0, 1, 1);
}

void FrameProbe::request() {
  raise();
  update();
}

void FrameProbe::paintEvent(QPaintEvent*) { emit painted(); }

}  // namespace mp
