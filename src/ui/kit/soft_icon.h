#pragma once

#include "ui/theme/argb.h"

#include <QWidget>

class QPainter;

namespace mp {

// A tinted icon square: the colour at 14 % opacity, corners rounded at 0.3 of
// the size, the icon centred at 0.52 of the size in the full colour.
class SoftIcon : public QWidget {
  Q_OBJECT

 public:
  SoftIcon(const QString& icon, Argb color, int size, QWidget* parent = nullptr);

  void setColor(Argb color);
  Argb color() const { return _color; }
  QString icon() const { return _icon; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _icon;
  Argb _color;
};

void paintSoftIcon(QPainter& painter, const QRectF& box, const QString& icon, Argb color);

}  // namespace mp
