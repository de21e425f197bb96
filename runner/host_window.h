#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

namespace mp::runner {

// The runner's one top-level window, titled "Mirel Pindle". Created hidden;
// the application fills its layout and shows, hides, moves and sizes it.
class HostWindow : public QWidget {
  Q_OBJECT

 public:
  HostWindow();

  // Creates the native window, not shown, at `origin` with `size` in logical
  // pixels (the platform scales them to the screen). False when the platform
  // gave no window.
  bool createHidden(QPoint origin, QSize size);

  // Shows the window where and as large as it is, raises and activates it.
  void bringForward();

 protected:
  bool event(QEvent* event) override;
};

}  // namespace mp::runner
