#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace mp {

// Keeps Qt's idea of where a top-level window stands true under a reparenting
// window manager. Qt reads a window's position from the server when it handles
// the window's own ConfigureNotify; if that happens after the manager put the
// window in its frame but before it placed the frame, Qt keeps the frame's
// first place (openbox sends no synthetic ConfigureNotify then, as the window
// ends where it asked to be), and menus open and system moves start from there.
// This watches the frame and, whenever it moves or takes the window, tells Qt
// the window's true place the way a window manager does, with a synthetic
// ConfigureNotify. A frame only resized is left to the window's own
// ConfigureNotify, which follows it.
class FramePositionWatch final : public QAbstractNativeEventFilter {
 public:
  // Watches `window` (not owned) from now on; does nothing off X11.
  explicit FramePositionWatch(QWidget& window);
  ~FramePositionWatch() override;
  FramePositionWatch(const FramePositionWatch&) = delete;
  FramePositionWatch& operator=(const FramePositionWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t windowId() const;
  void watchFrame(std::uint32_t frame);
  void tellTruePosition(std::uint32_t window);

  QPointer<QWidget> _window;
  std::uint32_t _frame = 0;
  // Where the frame last stood on the root window; none until it moves after taking the window.
  std::optional<QPoint> _framePlace;
  bool _installed = false;
};

}  // namespace mp
