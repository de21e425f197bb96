#pragma once

#include <QPointer>
#include <QWidget>

namespace mp {

// Keeps a page at a comfortable reading width: the child gets at most
// `maxWidth` of the width and the full height, at the top centre.
class Readable : public QWidget {
  Q_OBJECT

 public:
  Readable(QWidget* child, int maxWidth, QWidget* parent = nullptr);

  QWidget* child() const { return _child; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<QWidget> _child;
  int _maxWidth;
};

}  // namespace mp
