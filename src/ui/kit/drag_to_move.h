#pragma once

#include <QWidget>

namespace mp {

// Wraps a child so that pressing and dragging it moves the program's window
// (the window manager moves it, as by a title bar). Presses the child's plain
// parts leave unhandled (labels, icons) reach it; its buttons keep theirs.
class DragToMove : public QWidget {
  Q_OBJECT

 public:
  explicit DragToMove(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return _child; }
  // How many drags a press started (for tests: the window may refuse to move).
  int dragsStarted() const { return _drags; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void startMove();

  QWidget* _child;
  int _drags = 0;
};

}  // namespace mp
