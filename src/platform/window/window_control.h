#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace mp {

// Told by the window control what happened to the window.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  // The user asked to close the window (only while closing is intercepted).
  virtual void onWindowClose() = 0;
  // Also for moves and resizes the program made itself.
  virtual void onWindowMoved() = 0;
  virtual void onWindowResized() = 0;
};

// The program's one top-level window. Coordinates and sizes are logical pixels
// of the virtual screen, as the display list gives them. An operation the
// desktop refuses throws.
class WindowControl {
 public:
  virtual ~WindowControl() = default;

  virtual void setListener(WindowListener* listener) = 0;
  // While on, a close request is reported and the window stays.
  virtual void setCloseIntercepted(bool on) = 0;
  // The start options: no title bar, neither full screen, maximised nor
  // minimised, a transparent background, no taskbar entry, titled "Mirel Pindle".
  virtual void prepareFirstShow() = 0;

  // Clicks go to the windows beneath.
  virtual void setPassThrough(bool on) = 0;
  virtual void setOpacity(double opacity) = 0;
  virtual void setAlwaysOnTop(bool on) = 0;
  virtual void setTitleBarHidden(bool hidden) = 0;
  virtual void setResizable(bool on) = 0;
  virtual void setMinimumSize(QSizeF size) = 0;
  virtual void setSkipTaskbar(bool skip) = 0;
  virtual void setShadow(bool on) = 0;
  virtual void setSize(QSizeF size) = 0;
  virtual void setPosition(QPointF topLeft) = 0;
  virtual void show(bool activate) = 0;
  virtual void focus() = 0;
  virtual void hide() = 0;
  virtual bool isVisible() const = 0;
  virtual bool isMinimized() const = 0;
  virtual bool isMaximized() const = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void minimize() = 0;
  virtual QRectF bounds() const = 0;
  // Destroys the window, which ends the program's event loop.
  virtual void destroy() = 0;
};

}  // namespace mp
