/*
 * Starts a system move of the top-level window on a left press, then hands the press to the base
 * class.
 */
#include "ui/kit/drag_to_move.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace mp {

DragToMove::DragToMove(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
}

void DragToMove::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) startMove();
  QWidget::mousePressEvent(event);
}

void DragToMove::startMove() {
  ++_drags;
  // There is no handle until the window exists natively; the press is counted all the same.
  if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
}

}  // namespace mp
