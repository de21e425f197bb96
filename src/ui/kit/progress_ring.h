#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace mp {

// A ring showing a value from 0 to 1 around a centred child. A new value is
// reached over 500 ms (ease-out cubic) from the value last drawn, or from 0
// when the ring is first shown.
class ProgressRing : public QWidget {
  Q_OBJECT

 public:
  ProgressRing(const Theme& theme, double value, int size, double strokeWidth = 7, QWidget* child = nullptr,
               QWidget* parent = nullptr);

  // Clamped to 0..1.
  void setValue(double value);
  double value() const { return _target; }
  double drawnValue() const { return _drawn; }
  QVariantAnimation* animation() const { return _animation; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void animateTo(double value);
  void setDrawn(double value);

  Argb _primary;
  Argb _track;
  double _stroke;
  double _target;
  double _drawn = 0;
  bool _shown = false;
  QVariantAnimation* _animation;
};

// Draws the ring on a box of the ring's size: the track as a full circle, then,
// above 0, an arc from 12 o'clock clockwise over value × 360° in the brand
// gradient of the primary colour. The stroke stays inside the box.
void paintRing(QPainter& painter, const QRectF& box, double value, double strokeWidth, Argb track, Argb primary);

}  // namespace mp
