#include "runner/host_window.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace mp::runner {

HostWindow::HostWindow() {
  setWindowTitle(QStringLiteral("Mirel Pindle"));
  // The root view fills the client area.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

bool HostWindow::createHidden(QPoint origin, QSize size) {
  move(origin);
  resize(size);
  winId();
  return windowHandle() && windowHandle()->handle();
}

void HostWindow::bringForward() {
  show();
  raise();
  activateWindow();
}

bool HostWindow::event(QEvent* event) {
  // Activation hands the keyboard to the content when nothing in it has focus yet.
  if (event->type() == QEvent::WindowActivate && !focusWidget() && layout()->count() > 0) {
    if (QWidget* content = layout()->itemAt(0)->widget()) content->setFocus(Qt::ActiveWindowFocusReason);
  }
  return QWidget::event(event);
}

}  // namespace mp::runner
