/*
 * Turns pointer pixels into canvas points and removes the strokes near such a point, with the
 * eraser's reach in canvas units too.
 */
#include "ui/pages/notes/sketch_canvas.h"

#include <cmath>

namespace mp {

namespace {
constexpr double kCanvasUnits = 1000;
constexpr double kEraserReach = 14;
}  // namespace

std::optional<QPointF> canvasPoint(QPointF pixel, QSizeF pad) {
  // Written as a negated "greater than" so that a NaN size is turned away as well.
  if (!(pad.width() > 0) || !(pad.height() > 0)) return std::nullopt;
  // On a pad of 500 × 250 the pixel (100, 100) becomes (200, 400).
  const QPointF at(pixel.x() * (kCanvasUnits / pad.width()), pixel.y() * (kCanvasUnits / pad.height()));
  if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return std::nullopt;
  return at;
}

bool eraseAt(QList<Stroke>& strokes, QPointF at) {
  const auto touched = [at](const Stroke& s) {
    const QList<double>& p = s.p;
    // Reads x and y in pairs; a number left over at the end is not looked at.
    for (qsizetype i = 0; i + 1 < p.size(); i += 2)
      if (std::abs(p[i] - at.x()) < kEraserReach && std::abs(p[i + 1] - at.y()) < kEraserReach) return true;
    return false;
  };
  return strokes.removeIf(touched) > 0;
}

}  // namespace mp
