#pragma once

#include "core/records/stroke.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace mp {

// One stroke as it is drawn into an area: its path in the area's pixels, its
// colour and its pen width.
struct SketchStrokePath {
  QPainterPath path;
  QColor colour;
  double width = 0;
};

// The strokes of a sketch (points on a 1000 × 1000 canvas) laid into an area
// of `size`: x and y stretch separately with the area, the pen width by the
// mean of the two factors, kept within 0.3 to 2, times 1.6. A stroke without
// a whole point is left out; one point becomes a 0.1-pixel line, which the
// round pen ends show as a dot; a number left over at the end is ignored.
// Points less than a pixel from the last one drawn are passed over (never
// the stroke's last point): a long sketch in a small card stays quick.
QList<SketchStrokePath> strokePaths(const QList<Stroke>& strokes, QSizeF size);

// Draws a note's strokes over whatever the area already shows, in order.
// Holds the note's own list, read afresh at every paint: the sketch pad adds
// points to it while the user draws. Nothing is cached.
class SketchPainter {
 public:
  explicit SketchPainter(const QList<Stroke>& strokes) : _strokes(&strokes) {}

  // Draws into the area of `size` at the painter's origin.
  void paint(QPainter& painter, QSizeF size) const;

 private:
  const QList<Stroke>* _strokes;
};

// The first strokes of a sketch drawn once into a picture at one size, so a
// surface repaints a long sketch as one image (the sketch pad while a stroke
// is drawn over it, the editor's preview while it scrolls). The pixels are
// those SketchPainter draws over a clear area.
class SketchPicture {
 public:
  // The picture of strokes [0, count) at `size` (logical pixels) for a screen
  // of `ratio` device pixels each; drawn anew when any of these differ or
  // after clear().
  const QImage& of(const QList<Stroke>& strokes, qsizetype count, QSizeF size, qreal ratio);
  // Adds strokes[count] to a picture of the first `count` strokes, without drawing the others again.
  void extend(const QList<Stroke>& strokes, qsizetype count);
  // The strokes changed in another way than by one added at the end.
  void clear() { _count = -1; }

 private:
  QImage _image;
  qsizetype _count = -1;
  QSizeF _size;
};

}  // namespace mp
