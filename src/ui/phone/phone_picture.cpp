/*
 * Paints one picture cut to a shape, filling its whole box. setFile() takes the image from the
 * shared PhoneImageCache, or asks it to decode and waits for the callback; both ways end in
 * show(), which settles the state that paintEvent() reads. While a new file loads, the previous
 * picture stays in view.
 */
#include "ui/phone/phone_picture.h"

#include "ui/phone/phone_image_cache.h"
#include "ui/theme/material_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace mp {

PhonePicture::PhonePicture(QWidget* parent) : QWidget(parent) {}

void PhonePicture::setShape(Shape shape, double radius) {
  _shape = shape;
  _radius = radius;
  update();
}

void PhonePicture::setAspect(double aspect) {
  _aspect = aspect;
  QSizePolicy policy = sizePolicy();
  // A positive aspect ties the height to the width and lets the widget spread sideways; zero or
  // less turns the height rule off again.
  policy.setHeightForWidth(aspect > 0);
  if (aspect > 0) policy.setHorizontalPolicy(QSizePolicy::Expanding);
  setSizePolicy(policy);
  updateGeometry();
}

QSize PhonePicture::sizeHint() const {
  if (_aspect > 0) return {320, heightForWidth(320)};
  return QWidget::sizeHint();
}

void PhonePicture::setFile(const std::optional<QString>& file, int decodeWidth) {
  // The same request is skipped while it loads and once it has ended, even in failure, so repeated
  // refreshes start no further load.
  if (file == _file && decodeWidth == _width && (_loading || !_image.isNull() || _failed)) return;
  _file = file;
  _width = decodeWidth;
  if (!file) {
    show(QImage());
    return;
  }
  // A cached null image counts as ready too: it means decoding failed, and show() marks it so.
  if (const std::optional<QImage> ready = PhoneImageCache::instance().cached(*file, decodeWidth)) {
    show(*ready);
    return;
  }
  _loading = true;
  const QString asked = *file;
  // `this` is passed as the context, so the callback is dropped if the widget is destroyed first.
  PhoneImageCache::instance().load(asked, decodeWidth, this, [this, asked, decodeWidth](const QImage& image) {
    // A later file replaced this one meanwhile.
    if (_file != asked || _width != decodeWidth) return;
    show(image);
  });
}

void PhonePicture::show(const QImage& image) {
  _loading = false;
  _image = image;
  // A null image counts as failed, whether the file could not be read or none was given.
  _failed = image.isNull();
  update();
}

void PhonePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  QPainterPath clip;
  if (_shape == Shape::circle) {
    clip.addEllipse(box);
  } else if (_shape == Shape::topRounded) {
    const double r = _radius;
    // Runs clockwise from the bottom left; the negative sweeps turn the two upper corners, and the
    // lower ones stay square to meet what lies below.
    clip.moveTo(box.left(), box.bottom());
    clip.lineTo(box.left(), box.top() + r);
    clip.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    clip.lineTo(box.right() - r, box.top());
    clip.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    clip.lineTo(box.right(), box.bottom());
    clip.closeSubpath();
  } else {
    clip.addRoundedRect(box, _radius, _radius);
  }
  p.setClipPath(clip);
  if (_image.isNull()) {
    // Still loading a first picture: nothing yet, so a quick decode does not flash the mark.
    if (_loading) return;
    p.fillRect(box, QColor(0, 0, 0, 66));
    const int mark = 18;
    const QRect at(int(box.center().x()) - mark / 2, int(box.center().y()) - mark / 2, mark, mark);
    materialIcon(QStringLiteral("broken_image"), QColor(255, 255, 255, 150), mark).paint(&p, at);
    return;
  }
  // Cover: scaled to fill, the overflow cut evenly on both sides.
  const QSizeF source = _image.size();
  // The larger ratio wins, so no gap is left. A 600 x 400 image in a 300 x 100 box gives max(0.5,
  // 0.25) = 0.5; the part shown is 600 x 200, starting at y = 100, with 100 rows cut above and
  // below.
  const double scale = std::max(box.width() / source.width(), box.height() / source.height());
  const QSizeF shown(box.width() / scale, box.height() / scale);
  const QRectF from((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                    shown.height());
  p.drawImage(box, _image, from);
}

}  // namespace mp
