/*
 * Scales stored strokes into painter paths and draws them, straight onto a painter or into an
 * image that is kept. strokePaths does the sums, SketchPainter sets the pens and draws in list
 * order, and SketchPicture remembers the stroke count and size its image was made for. It does not
 * compare the points themselves, so a change other than a stroke added at the end needs clear()
 * before the next of().
 */
#include "ui/pages/notes/sketch_painter.h"

#include <QPainter>

#include <algorithm>

namespace mp {

namespace {
constexpr double kCanvas = 1000;
constexpr double kWidthFactor = 1.6;
// In pixels of the area drawn into.
constexpr double kFinestStep = 1.0;
}  // namespace

QList<SketchStrokePath> strokePaths(const QList<Stroke>& strokes, QSizeF size) {
  const double fx = size.width() / kCanvas;
  const double fy = size.height() / kCanvas;
  // An area of 500 × 250 gives fx 0.5, fy 0.25 and scale 0.375, so a pen of width 3 draws 3 ×
  // 0.375 × 1.6 = 1.8 pixels wide.
  const double scale = std::clamp((fx + fy) / 2, 0.3, 2.0);
  QList<SketchStrokePath> out;
  out.reserve(strokes.size());
  for (const Stroke& s : strokes) {
    const QList<double>& p = s.p;
    if (p.size() < 2) continue;
    SketchStrokePath drawn{.colour = QColor::fromRgba(s.c), .width = s.w * scale * kWidthFactor};
    drawn.path.reserve(static_cast<int>(p.size() / 2) + 1);
    drawn.path.moveTo(p[0] * fx, p[1] * fy);
    if (p.size() == 2 || p.size() == 3) {
      drawn.path.lineTo(p[0] * fx + 0.1, p[1] * fy);
    } else {
      // Steps shorter than a pixel bend the line by far less than a pixel and
      // cost the stroker as much as long ones; the last point is always reached.
      QPointF at(p[0] * fx, p[1] * fy);
      const qsizetype end = p.size() - p.size() % 2;
      for (qsizetype i = 2; i < end; i += 2) {
        const QPointF next(p[i] * fx, p[i + 1] * fy);
        const QPointF step = next - at;
        // The step is measured from the last point drawn, not the last one read, so many tiny
        // steps add up until one is drawn.
        if (i + 2 < end && step.x() * step.x() + step.y() * step.y() < kFinestStep * kFinestStep) continue;
        drawn.path.lineTo(next);
        at = next;
      }
    }
    out.append(std::move(drawn));
  }
  return out;
}

void SketchPainter::paint(QPainter& painter, QSizeF size) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  for (const SketchStrokePath& s : strokePaths(*_strokes, size)) {
    painter.setPen(QPen(s.colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(s.path);
  }
  painter.restore();
}

const QImage& SketchPicture::of(const QList<Stroke>& strokes, qsizetype count, QSizeF size, qreal ratio) {
  const QSize pixels = (size * ratio).toSize();
  // A new ratio shows in the pixel size: 200 × 100 is 300 × 150 pixels at a ratio of 1.5.
  if (_count == count && _size == size && _image.size() == pixels) return _image;
  _image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  _image.setDevicePixelRatio(ratio);
  _image.fill(Qt::transparent);
  _size = size;
  _count = std::clamp<qsizetype>(count, 0, strokes.size());
  QPainter painter(&_image);
  // The painter keeps a pointer to the list, and the temporary from first() lives just to the end
  // of this statement. The size is the logical one, since the image already carries the ratio.
  SketchPainter(strokes.first(_count)).paint(painter, size);
  return _image;
}

void SketchPicture::extend(const QList<Stroke>& strokes, qsizetype count) {
  // Only an image holding exactly the strokes before this one can take it; otherwise it is given
  // up and the next of() draws it in full.
  if (_count != count || count < 0 || count >= strokes.size() || _image.isNull()) {
    clear();
    return;
  }
  QPainter painter(&_image);
  const QList<Stroke> added{strokes[count]};
  SketchPainter(added).paint(painter, _size);
  _count = count + 1;
}

}  // namespace mp
