/*
 * Draws a square badge with rounded corners: an image or, if none could be read, a gradient with a
 * tick. The constructor decodes the image once and takes the colour from the theme; paintEvent()
 * only fits what was kept into the widget.
 */
#include "ui/kit/brand_mark.h"

#include "ui/kit/brand_gradient.h"
#include "ui/theme/material_icon.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace mp {

BrandMark::BrandMark(const Theme& theme, int size, QWidget* parent, const QString& iconPath)
    : QWidget(parent), _primary(theme.colors.primary) {
  setFixedSize(size, size);
  // Decoded at three times the size, so it stays sharp on dense screens.
  QImageReader reader(iconPath);
  const QSize source = reader.size();
  // Some formats do not tell their size before decoding; those are read unscaled.
  if (source.isValid()) {
    // For a badge of 30, a 200 × 100 source is decoded at 180 × 90: the shorter side fills the
    // square.
    const QSize target = source.scaled(QSize(size, size) * 3, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(target);
  }
  const QImage image = reader.read();
  if (!image.isNull()) _icon = QPixmap::fromImage(image);
}

void BrandMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(rect());
  const double r = 0.26 * width();
  QPainterPath shape;
  shape.addRoundedRect(box, r, r);
  p.setClipPath(shape);
  if (!_icon.isNull()) {
    // Cropped to fill: the centre of the scaled image.
    const QSizeF scaled = QSizeF(_icon.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // That 180 × 90 image is drawn 60 × 30 from x = -15, and the clip cuts off both ends.
    const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    p.drawPixmap(target, _icon, QRectF(_icon.rect()));
    return;
  }
  p.fillPath(shape, brandGradient(_primary, box));
  const double tick = 18.0 * width() / 30.0;
  drawMaterialIcon(p, QRectF((box.width() - tick) / 2, (box.height() - tick) / 2, tick, tick), QStringLiteral("check"),
                   Qt::white);
}

}  // namespace mp
