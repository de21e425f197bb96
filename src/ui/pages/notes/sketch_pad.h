#pragma once

#include "core/records/argb.h"
#include "core/records/stroke.h"
#include "ui/pages/notes/sketch_painter.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace mp {

// The drawing surface of the note editor: a drag draws a stroke in the pen's
// colour and width, or with the eraser removes each stroke it touches. It
// works on the editor's stroke list in place; `changed` tells the editor when
// a stroke is finished and at every touch of the eraser.
class SketchPad : public QWidget {
  Q_OBJECT

 public:
  // `strokes` outlives the pad.
  SketchPad(QList<Stroke>& strokes, std::function<void()> changed, QWidget* parent = nullptr);

  void setPen(Argb colour, double width);
  void setEraser(bool on);
  // The list changed other than through the pad (undo, clear, a note from
  // sync): a stroke being drawn is given up and all is drawn anew.
  void strokesReplaced();
  bool drawing() const { return _drawn.has_value(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void erase(QPointF pixel);

  QList<Stroke>& _strokes;
  std::function<void()> _changed;
  Argb _colour = 0xFF6C8CFF;
  double _width = 3;
  bool _eraser = false;
  bool _pressed = false;
  // Index of the stroke being drawn: always the last.
  std::optional<qsizetype> _drawn;
  // Every stroke before the one being drawn.
  SketchPicture _finished;
  // The stroke being drawn up to its last points, which are drawn as a path
  // at each paint: a long stroke costs a move no more than a short one.
  QImage _live;
  qsizetype _liveDrawn = 0;
};

// The editor's view of a note's sketch: the strokes stretched over the box,
// drawn from a picture kept until they change. A press asks for drawing.
class SketchPreview : public QWidget {
  Q_OBJECT

 public:
  SketchPreview(const QList<Stroke>& strokes, std::function<void()> pressed, QWidget* parent = nullptr);
  void strokesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const QList<Stroke>& _strokes;
  std::function<void()> _pressed;
  SketchPicture _picture;
};

}  // namespace mp
