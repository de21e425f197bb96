/*
 * Draws a short text as a capsule sized from its own font. The constructor fixes colour and font,
 * the size hint follows from text and font, and painting fills the box the layout gives.
 */
#include "ui/kit/pill.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/theme_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace mp {

Pill::Pill(const Theme& theme, const QString& text, std::optional<Argb> color, bool solid, double fontSize,
           QWidget* parent)
    : QWidget(parent), _text(text), _color(color.value_or(theme.colors.muted)), _solid(solid), _fontSize(fontSize) {
  setFont(themeFont(theme, fontSize, 700));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Painted text: assistive technology reads it from the name.
  setAccessibleName(text);
}

void Pill::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  setAccessibleName(text);
  // The size policy is fixed, so the layout must ask for the hint again when the text changes.
  updateGeometry();
  update();
}

Argb Pill::fillColor() const { return _solid ? _color : withOpacity(_color, 0.14); }

Argb Pill::textColor() const { return _solid ? onColor(_color) : _color; }

QSize Pill::sizeHint() const {
  const QFontMetricsF fm(font());
  const double w = fm.horizontalAdvance(_text) + 2 * 0.65 * _fontSize;
  const double h = fm.height() + 2 * 0.2 * _fontSize;
  // The width is never below the height, so a single digit gets a circle: at size 12.5, an advance
  // of 3 and a font height of 16 give 19.25 by 21, which becomes 21 by 21.
  return {static_cast<int>(std::ceil(std::max(w, h))), static_cast<int>(std::ceil(h))};
}

void Pill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect());
  const double r = box.height() / 2;
  QPainterPath shape;
  shape.addRoundedRect(box, r, r);
  p.fillPath(shape, qcolor(fillColor()));
  p.setPen(qcolor(textColor()));
  p.drawText(box, Qt::AlignCenter, _text);
}

}  // namespace mp
