#pragma once

#include <QWidget>

namespace mp {

// A widget whose items wrap onto further lines (a FlowLayout) and that asks
// for the height its lines need at its width: a scroll area around the page
// does not pass height-for-width down.
class WrappingRun : public QWidget {
  Q_OBJECT

 public:
  // `hGap` apart on a line, `vGap` between lines.
  WrappingRun(int hGap, int vGap, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Sizes the items for the new width before the lines are counted.
  virtual void fitItems() {}
  void fitHeight();
};

}  // namespace mp
