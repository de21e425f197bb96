#pragma once

#include <QWidget>

namespace mp {

// A one-pixel, see-through child on top of a view that tells when the view's
// window drew a frame: asked for one by `request()`, it signals from inside
// the paint, so a queued listener runs after the frame.
class FrameProbe : public QWidget {
  Q_OBJECT

 public:
  explicit FrameProbe(QWidget* parent);
  void request();

 signals:
  void painted();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace mp
