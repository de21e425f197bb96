#pragma once

#include "ui/theme/argb.h"

#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace mp {

// What a swipe one way shows behind the row and does when it is let go far enough.
struct SwipeAction {
  Argb color = 0;
  QString icon;  // a Material icon name
  std::function<void()> run;
};

// A row that can be dragged sideways: behind it the action of that direction
// shows on a faint background in its colour with its icon; let go past the
// threshold, the action runs. Either way the row springs back: what the
// action changed arrives with the next refresh. The row's own taps still work;
// a drag that becomes a swipe ends the row's press outside it, so it is no tap.
class SwipeRow : public QWidget {
  Q_OBJECT

 public:
  // `content` becomes the row's child.
  explicit SwipeRow(QWidget* content, QWidget* parent = nullptr);

  // From the start edge towards the end (to the right in left-to-right text).
  void setTowardsEnd(SwipeAction action) { _towardsEnd = std::move(action); }
  // From the end edge towards the start.
  void setTowardsStart(SwipeAction action) { _towardsStart = std::move(action); }

  QWidget* content() const { return _content; }
  // How far the row is pulled now, positive towards the end.
  int offset() const { return _offset; }
  // How far a pull must go before a release runs the action.
  int threshold() const;

  // Moves the row as a drag of `dx` from where it rests does, then lets go.
  void swipe(int dx);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void pull(int offset);
  void release();
  // Positive offsets point towards the end whatever the text direction.
  int towardsEnd(int dx) const { return isRightToLeft() ? -dx : dx; }

  QWidget* _content;
  SwipeAction _towardsEnd;
  SwipeAction _towardsStart;
  QVariantAnimation* _spring;
  int _offset = 0;
  QPoint _pressAt;
  bool _pressed = false;
  bool _swiping = false;
};

}  // namespace mp
