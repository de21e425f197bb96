#pragma once

#include "platform/window/window_control.h"

#include <QString>
#include <QStringList>

namespace mp::test {

// A window that records each operation as text ("size(400x176)", "show(quiet)")
// and keeps the state the operations leave. `failOn` makes an operation whose
// text starts with it throw.
class FakeWindow final : public WindowControl {
 public:
  QStringList ops;
  QString failOn;
  WindowListener* listener = nullptr;
  bool closeIntercepted = false;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool passThrough = false;
  bool onTop = false;
  bool skipTaskbar = false;
  double opacity = 1;
  QRectF geometry{0, 0, 320, 460};

  // The user drags the window: it moves and the listener hears of it.
  void dragTo(QPointF topLeft);

  void setListener(WindowListener* l) override { listener = l; }
  void setCloseIntercepted(bool on) override { closeIntercepted = on; }
  void prepareFirstShow() override { record("prepare"); }
  void setPassThrough(bool on) override;
  void setOpacity(double value) override;
  void setAlwaysOnTop(bool on) override;
  void setTitleBarHidden(bool hidden) override;
  void setResizable(bool on) override;
  void setMinimumSize(QSizeF size) override;
  void setSkipTaskbar(bool skip) override;
  void setShadow(bool on) override;
  void setSize(QSizeF size) override;
  void setPosition(QPointF topLeft) override;
  void show(bool activate) override;
  void focus() override { record("focus"); }
  void hide() override;
  bool isVisible() const override { return visible; }
  bool isMinimized() const override { return minimized; }
  bool isMaximized() const override { return maximized; }
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  QRectF bounds() const override { return geometry; }
  void destroy() override {
    record("destroy");
    destroyed = true;
  }
  bool destroyed = false;

 private:
  void record(const QString& op);
};

}  // namespace mp::test
