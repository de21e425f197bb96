#include "ui/pages/notes/sketch_painter.h"

#include <QPainter>

#include <algorithm>

namespace mp {

namespace {
constexpr double kCanvas = 1000;
constexpr double kWidthFactor = 1.6;
}  // namespace

QList<SketchStrokePath> strokePaths(const QList<Stroke>& strokes, QSizeF size) {
  const double fx = size.width() / kCanvas;
  const double fy = size.height() / kCanvas;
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
      for (qsizetype i = 2; i + 1 < p.size(); i += 2) drawn.path.lineTo(p[i] * fx, p[i + 1] * fy);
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

}  // namespace mp
