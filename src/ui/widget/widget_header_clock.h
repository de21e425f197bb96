#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace mp {

// The header's clock: every digit drawn in a cell of the widest digit's
// width, so the time does not shift as the minutes change.
class WidgetHeaderClock final : public QWidget {
  Q_OBJECT

 public:
  explicit WidgetHeaderClock(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return _text; }
  void setColor(const QColor& color);
  // The width of one digit's cell in the current font.
  int digitCell() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The advance of each character as drawn.
  int advance(QChar c) const;

  QString _text;
  QColor _color;
};

}  // namespace mp
