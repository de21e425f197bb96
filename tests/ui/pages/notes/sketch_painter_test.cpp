#include "ui/pages/notes/sketch_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace mp;

namespace {

Stroke stroke(QList<double> p, double w = 3, Argb c = 0xFFFF0000) { return Stroke{.p = std::move(p), .c = c, .w = w}; }

QPointF last(const QPainterPath& path) {
  const QPainterPath::Element e = path.elementAt(path.elementCount() - 1);
  return {e.x, e.y};
}

TEST(StrokePaths, AxesStretchApartThePenByTheirMeanWithinBounds) {
  struct Case {
    QSizeF size;
    double width;
    QPointF corner;  // where (1000, 1000) lands
  };
  const Case cases[] = {
      {QSizeF(500, 300), 1.92, QPointF(500, 300)},    // scale (0.5 + 0.3) / 2 = 0.4
      {QSizeF(100, 100), 1.44, QPointF(100, 100)},    // 0.1 raised to 0.3
      {QSizeF(3000, 3000), 9.6, QPointF(3000, 3000)}, // 3 lowered to 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    const QList<SketchStrokePath> paths = strokePaths({stroke({0, 0, 1000, 1000})}, c.size);
    ASSERT_EQ(paths.size(), 1);
    EXPECT_NEAR(paths[0].width, c.width, 1e-9);
    EXPECT_EQ(paths[0].path.elementCount(), 2);
    EXPECT_EQ(last(paths[0].path), c.corner);
    EXPECT_EQ(paths[0].colour, QColor(255, 0, 0));
  }
}

TEST(StrokePaths, WholePointsOnly) {
  const QSizeF size(1000, 1000);
  // One point: a line 0.1 pixel long, shown as a dot by the round ends.
  QList<SketchStrokePath> paths = strokePaths({stroke({400, 200})}, size);
  ASSERT_EQ(paths.size(), 1);
  ASSERT_EQ(paths[0].path.elementCount(), 2);
  EXPECT_EQ(last(paths[0].path), QPointF(400.1, 200));
  // No whole point: nothing.
  EXPECT_TRUE(strokePaths({stroke({}), stroke({5})}, size).isEmpty());
  EXPECT_TRUE(strokePaths({}, size).isEmpty());
  // 7 numbers: three points, the last number ignored.
  paths = strokePaths({stroke({0, 0, 10, 10, 20, 20, 30})}, size);
  ASSERT_EQ(paths.size(), 1);
  EXPECT_EQ(paths[0].path.elementCount(), 3);
  EXPECT_EQ(last(paths[0].path), QPointF(20, 20));
  // 3 numbers: one point and a leftover, drawn as the dot.
  EXPECT_EQ(strokePaths({stroke({400, 200, 7})}, size)[0].path.elementCount(), 2);
}

TEST(SketchPainter, DrawsOverWhatTheAreaShowsInStrokeOrder) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(Qt::white);
  const QList<Stroke> strokes{stroke({100, 500, 900, 500}, 10, 0xFFFF0000),   // red across the middle
                              stroke({500, 100, 500, 900}, 10, 0xFF0000FF),   // blue down, over it
                              stroke({200, 850}, 20, 0xFF00AA00)};            // a green dot
  QPainter p(&image);
  SketchPainter(strokes).paint(p, image.size());
  p.end();
  EXPECT_EQ(image.pixel(30, 50), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 255));  // the later stroke on top
  EXPECT_EQ(image.pixel(20, 85), qRgb(0, 170, 0));
  EXPECT_EQ(image.pixel(30, 20), qRgb(255, 255, 255));  // nothing drawn under the strokes
}

}  // namespace
