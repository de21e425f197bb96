/*
 * Draws the tinted square through one free function. The widget only stores icon and colour and
 * passes its own rectangle on, so code that paints into another painter gets the same look.
 */
#include "ui/kit/soft_icon.h"

#include "ui/theme/material_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace mp {

SoftIcon::SoftIcon(const QString& icon, Argb color, int size, QWidget* parent)
    : QWidget(parent), _icon(icon), _color(color) {
  setFixedSize(size, size);
  // Presses go to the widget underneath, so an icon inside a tappable chip does not swallow the
  // tap.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SoftIcon::setColor(Argb color) {
  if (color == _color) return;
  _color = color;
  update();
}

void SoftIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintSoftIcon(p, QRectF(rect()), _icon, _color);
}

void paintSoftIcon(QPainter& p, const QRectF& box, const QString& icon, Argb color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The shorter side sets the proportions: a box of 30 gets corners of 9 and an icon of 15.6.
  const double s = std::min(box.width(), box.height());
  QPainterPath square;
  square.addRoundedRect(box, 0.3 * s, 0.3 * s);
  p.fillPath(square, QColor::fromRgba(withOpacity(color, 0.14)));
  const double glyph = 0.52 * s;
  const QRectF iconBox(box.center().x() - glyph / 2, box.center().y() - glyph / 2, glyph, glyph);
  drawMaterialIcon(p, iconBox, icon, QColor::fromRgba(color));
  p.restore();
}

}  // namespace mp
