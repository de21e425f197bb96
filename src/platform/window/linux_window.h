#pragma once

#include "platform/window/frame_position_watch.h"
#include "platform/window/window_control.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace mp {

// Window control over the runner's host window on X11: Qt window flags for
// the title bar, keeping on top and click-through, changed on the native window
// in place; EWMH through xcb for the taskbar entry, re-asked whenever the window
// is mapped; its position as Qt knows it kept true under a reparenting window
// manager. On other platforms the taskbar entry stays as it is.
class LinuxWindow final : public QObject, public WindowControl {
  Q_OBJECT

 public:
  // Watches `window` for close, move and resize; not owned.
  explicit LinuxWindow(QWidget& window);

  void setListener(WindowListener* listener) override { _listener = listener; }
  void setCloseIntercepted(bool on) override { _intercept = on; }
  void prepareFirstShow() override;
  void setPassThrough(bool on) override;
  void setOpacity(double opacity) override;
  void setAlwaysOnTop(bool on) override;
  void setTitleBarHidden(bool hidden) override;
  void setResizable(bool on) override;
  void setMinimumSize(QSizeF size) override;
  void setSkipTaskbar(bool skip) override;
  void setShadow(bool on) override;
  void setSize(QSizeF size) override;
  void setPosition(QPointF topLeft) override;
  void show(bool activate) override;
  void focus() override;
  void hide() override;
  bool isVisible() const override;
  bool isMinimized() const override;
  bool isMaximized() const override;
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  QRectF bounds() const override;
  void destroy() override;

  // Until releaseFirstShow(), showing and focusing are only remembered: the
  // program maps its window once there is something in it to see, not an
  // empty frame while the rest of the start-up runs.
  void holdFirstShow() { _held = true; }
  void releaseFirstShow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window() const { return *_window; }
  // The native window's flags once there is one.
  Qt::WindowFlags flags() const;
  void setFlag(Qt::WindowType flag, bool on);
  void applySizeLimits();
  // Writes the taskbar entry (`_NET_WM_STATE_SKIP_TASKBAR`) on the window before
  // it is mapped; after, asks the window manager for it and for keeping on top.
  void applyWindowManagerState();

  QPointer<QWidget> _window;
  WindowListener* _listener = nullptr;
  bool _intercept = false;
  bool _skipTaskbar = false;
  bool _resizable = true;
  QSize _minimum{0, 0};
  bool _reshapeInput = false;
  bool _held = false;
  // The show asked for while held (whether it activates), and a focus after it.
  std::optional<bool> _heldShow;
  bool _heldFocus = false;
  FramePositionWatch _framePosition;
};

}  // namespace mp
