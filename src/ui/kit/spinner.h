#pragma once

#include "ui/theme/argb.h"

#include <QWidget>

class QVariantAnimation;

namespace mp {

// A small turning arc that says "working" without a value; it turns only
// while shown. Screen readers hear "Working".
class Spinner : public QWidget {
  Q_OBJECT

 public:
  Spinner(Argb color, int size, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {_size, _size}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Argb _color;
  int _size;
  int _angle = 0;
  QVariantAnimation* _turn;
};

}  // namespace mp
