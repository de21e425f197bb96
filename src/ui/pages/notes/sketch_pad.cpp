/*
 * Draws a list of strokes and edits it in place from the left button's presses, moves and
 * releases. A press with the pen appends a stroke of one point and keeps its index in _drawn,
 * moves add points to it, and the release paints it into the picture of finished strokes and
 * reports the change. With the eraser, presses and moves remove strokes instead. Painting puts
 * down the finished picture, then a layer with the live stroke's older points, then its newest
 * points as a path. The preview needs just one picture of the whole list.
 */
#include "ui/pages/notes/sketch_pad.h"

#include "ui/pages/notes/sketch_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace mp {

namespace {
// Points of the stroke being drawn that are drawn afresh at every paint.
constexpr qsizetype kLiveTail = 64;
}  // namespace

SketchPad::SketchPad(QList<Stroke>& strokes, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), _strokes(strokes), _changed(std::move(changed)) {
  setObjectName(QStringLiteral("sketchPad"));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setCursor(Qt::CrossCursor);
}

void SketchPad::setPen(Argb colour, double width) {
  _colour = colour;
  _width = width;
}

void SketchPad::setEraser(bool on) { _eraser = on; }

void SketchPad::strokesReplaced() {
  // The index goes too, since the new list may be shorter or hold another stroke there. _pressed
  // stays set, so the rest of a pen drag runs into the test for _drawn in mouseMoveEvent and adds
  // nothing.
  _drawn.reset();
  _live = QImage();
  _finished.clear();
  update();
}

void SketchPad::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  const qsizetype finished = _drawn ? *_drawn : _strokes.size();
  painter.drawImage(QPointF(0, 0), _finished.of(_strokes, finished, size(), ratio));
  if (!_drawn || *_drawn >= _strokes.size()) return;
  const Stroke& s = _strokes[*_drawn];
  const qsizetype end = s.p.size() - s.p.size() % 2;
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  // A press leaves _live null, whose size differs from the pad's, so this starts the layer for
  // each new stroke as well as after a resize.
  if (_live.size() != pixels) {
    _live = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    _live.setDevicePixelRatio(ratio);
    _live.fill(Qt::transparent);
    _liveDrawn = 0;
  }
  // Each part starts at the point the one before ended on.
  const auto part = [&s](qsizetype from, qsizetype to) {
    return QList<Stroke>{Stroke{.p = s.p.mid(from, to - from), .c = s.c, .w = s.w}};
  };
  // Both counts are of numbers, two to a point. From _liveDrawn = 0 the layer is first filled at
  // end = 258: upTo is 130, so 65 points go into the layer and the last 64 stay out of it.
  if (end - _liveDrawn > 4 * kLiveTail) {
    const qsizetype upTo = end - 2 * kLiveTail;
    QPainter layer(&_live);
    SketchPainter(part(std::max<qsizetype>(0, _liveDrawn - 2), upTo)).paint(layer, size());
    _liveDrawn = upTo;
  }
  painter.drawImage(QPointF(0, 0), _live);
  SketchPainter(part(std::max<qsizetype>(0, _liveDrawn - 2), end)).paint(painter, size());
}

void SketchPad::erase(QPointF pixel) {
  if (const std::optional<QPointF> at = canvasPoint(pixel, size()); at && eraseAt(_strokes, *at)) {
    // A picture can take a stroke more but not one less, so it is drawn again from the shorter
    // list.
    _finished.clear();
    update();
  }
  _changed();
}

void SketchPad::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<QPointF> at = canvasPoint(event->position(), size());
  // A pad without width or height takes no point at all.
  if (!at) return;
  _pressed = true;
  if (_eraser) {
    erase(event->position());
    return;
  }
  // Drawn over what is there, and in the note from its first point on.
  _drawn = _strokes.size();
  _live = QImage();
  _strokes.append(Stroke{.p = {at->x(), at->y()}, .c = _colour, .w = _width});
  update();
}

void SketchPad::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressed) return;
  if (_eraser) {
    erase(event->position());
    return;
  }
  const std::optional<QPointF> at = canvasPoint(event->position(), size());
  // Also drops the moves of a drag whose stroke strokesReplaced() gave up.
  if (!_drawn || !at || *_drawn >= _strokes.size()) return;
  _strokes[*_drawn].p << at->x() << at->y();
  update();
}

void SketchPad::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !_pressed) return;
  _pressed = false;
  if (_drawn) {
    // Has to come before the reset: the index is at once the stroke to add and the number of
    // strokes already in the picture.
    _finished.extend(_strokes, *_drawn);
    _drawn.reset();
    update();
  }
  _changed();
}

SketchPreview::SketchPreview(const QList<Stroke>& strokes, std::function<void()> pressed, QWidget* parent)
    : QWidget(parent), _strokes(strokes), _pressed(std::move(pressed)) {
  setObjectName(QStringLiteral("sketchPreview"));
  setCursor(Qt::PointingHandCursor);
}

void SketchPreview::strokesChanged() {
  // The picture compares the number of strokes, not their points, so a change that leaves the
  // number the same would not show without this.
  _picture.clear();
  update();
}

void SketchPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), _picture.of(_strokes, _strokes.size(), size(), devicePixelRatioF()));
}

void SketchPreview::mouseReleaseEvent(QMouseEvent* event) {
  // Acts on release inside the box, so dragging off it before letting go calls the press off.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _pressed();
}

}  // namespace mp
