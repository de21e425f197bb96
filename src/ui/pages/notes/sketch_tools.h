#pragma once

#include "core/records/argb.h"
#include "ui/theme/theme.h"

#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QPushButton;
class QSlider;
class QToolButton;

namespace mp {

// The tool row above the sketch pad: the pen colours, the pen width, the
// eraser, Undo stroke, Clear drawing and Done.
class SketchTools : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(Argb colour)> pen;
    std::function<void(double width)> width;
    std::function<void()> eraser;
    std::function<void()> undo;
    std::function<void()> clear;
    std::function<void()> done;
  };

  SketchTools(const Theme& theme, Actions actions, QWidget* parent = nullptr);

  // Shows the pen, the width and the eraser; Undo and Clear only while there are strokes.
  void show(Argb pen, double width, bool eraser, bool hasStrokes);

  // The width slider runs in tenths of a unit: continuous to the hand.
  static constexpr int kWidthSteps = 10;

 private:
  const Theme& _theme;
  std::array<QAbstractButton*, 7> _swatches{};
  QSlider* _width;
  QToolButton* _eraser;
  QToolButton* _undo;
  QToolButton* _clear;
  QPushButton* _done;
};

}  // namespace mp
