/*
 * Plays a window for tests by turning requests into text lines and plain fields. Operations that
 * are logged pass through record() first, which either throws or appends, and only then change
 * state and call the listener. A test can script a refusal through failOn, run the code, then read
 * ops and the fields.
 */
#include "support/fakes/fake_window.h"

#include <stdexcept>

namespace mp::test {

namespace {
QString yesNo(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }
}  // namespace

void FakeWindow::record(const QString& op) {
  // An empty failOn is ruled out first, since every string starts with the empty one. The throw
  // comes before the append, so a refused call leaves no line and no state change.
  if (!failOn.isEmpty() && op.startsWith(failOn)) throw std::runtime_error("window refused " + op.toStdString());
  ops.append(op);
}

void FakeWindow::dragTo(QPointF topLeft) {
  // Leaves ops untouched, as the move comes from the user and not from the code under test.
  geometry.moveTopLeft(topLeft);
  if (listener) listener->onWindowMoved();
}

void FakeWindow::setPassThrough(bool on) {
  record("passThrough(" + yesNo(on) + ")");
  passThrough = on;
}

void FakeWindow::setOpacity(double value) {
  record(QStringLiteral("opacity(%1)").arg(value));
  opacity = value;
}

void FakeWindow::setAlwaysOnTop(bool on) {
  record("onTop(" + yesNo(on) + ")");
  onTop = on;
}

void FakeWindow::setTitleBarHidden(bool hidden) { record("titleBarHidden(" + yesNo(hidden) + ")"); }

void FakeWindow::setResizable(bool on) { record("resizable(" + yesNo(on) + ")"); }

void FakeWindow::setMinimumSize(QSizeF size) {
  record(QStringLiteral("minimum(%1x%2)").arg(size.width()).arg(size.height()));
}

void FakeWindow::setSkipTaskbar(bool skip) {
  record("skipTaskbar(" + yesNo(skip) + ")");
  skipTaskbar = skip;
}

void FakeWindow::setShadow(bool on) { record("shadow(" + yesNo(on) + ")"); }

void FakeWindow::setSize(QSizeF size) {
  record(QStringLiteral("size(%1x%2)").arg(size.width()).arg(size.height()));
  geometry.setSize(size);
  // geometry is already new here, so a listener that asks bounds() from inside this call gets the
  // new size.
  if (listener) listener->onWindowResized();
}

void FakeWindow::setPosition(QPointF topLeft) {
  record(QStringLiteral("position(%1,%2)").arg(topLeft.x()).arg(topLeft.y()));
  geometry.moveTopLeft(topLeft);
  if (listener) listener->onWindowMoved();
}

void FakeWindow::show(bool activate) {
  record(activate ? QStringLiteral("show(activate)") : QStringLiteral("show(quiet)"));
  visible = true;
  minimized = false;
}

void FakeWindow::hide() {
  record("hide");
  visible = false;
}

void FakeWindow::maximize() {
  record("maximize");
  maximized = true;
}

void FakeWindow::unmaximize() {
  record("unmaximize");
  maximized = false;
}

void FakeWindow::minimize() {
  record("minimize");
  minimized = true;
}

}  // namespace mp::test
