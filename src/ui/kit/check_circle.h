#pragma once

#include "ui/theme/argb.h"

#include <QAbstractButton>
#include <QMargins>

#include <functional>

class QVariantAnimation;

namespace mp {

// The round completion toggle: a 1.8-pixel ring in the colour, filled with a
// white tick when done; a change fades over 160 ms. Tapping runs `onTap`.
class CheckCircle : public QAbstractButton {
  Q_OBJECT

 public:
  CheckCircle(bool done, Argb color, std::function<void()> onTap, int size = 20, QMargins insets = {},
              QWidget* parent = nullptr);

  void setDone(bool done);
  void setColor(Argb color);
  void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
  bool done() const { return _done; }
  Argb color() const { return _color; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _done;
  Argb _color;
  int _size;
  QMargins _insets;
  std::function<void()> _onTap;
  double _fill;
  QVariantAnimation* _anim;
};

}  // namespace mp
