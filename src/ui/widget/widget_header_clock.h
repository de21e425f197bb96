#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace mp {

// The header's clock: every digit drawn in a cell of the widest digit's
// width, so the time does not shift as the minutes change; a 12-hour
// clock's "AM" or "PM" follows at half the size.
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
  static constexpr int kSuffixGap = 3;

  // The advance of each character of the digits as drawn.
  int advance(QChar c) const;
  QFont suffixFont() const;
  // "9:41" and "AM" of "9:41 AM".
  QString digits() const;
  QString suffix() const;

  QString _text;
  QColor _color;
};

}  // namespace mp
