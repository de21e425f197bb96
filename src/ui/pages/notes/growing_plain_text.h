#pragma once

#include <QPlainTextEdit>

namespace mp {

// Plain text of several lines that grows with its content instead of
// scrolling, at least `minLines` high; the page around it scrolls.
class GrowingPlainText : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit GrowingPlainText(QWidget* parent = nullptr);
  void setMinLines(int lines);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  int _minLines = 1;
  int _height = 0;
};

}  // namespace mp
