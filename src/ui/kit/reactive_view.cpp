#include "ui/kit/reactive_view.h"

#include <QMetaObject>

namespace mp {

ReactiveView::ReactiveView(QWidget* parent) : QWidget(parent) {}

void ReactiveView::markDirty() {
  _dirty = true;
  if (_scheduled || !isVisible()) return;
  _scheduled = true;
  // A posted call to a deleted object is dropped with the object.
  QMetaObject::invokeMethod(this, &ReactiveView::scheduled, Qt::QueuedConnection);
}

void ReactiveView::scheduled() {
  _scheduled = false;
  if (isVisible()) refreshIfDirty();
}

void ReactiveView::refreshIfDirty() {
  if (!_dirty) return;
  _dirty = false;
  refresh();
}

void ReactiveView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshIfDirty();
}

}  // namespace mp
