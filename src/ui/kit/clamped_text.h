#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace mp {

// `text` wrapped to `width` on at most `maxLines` lines (line feeds break
// lines), the last cut with an ellipsis.
QStringList clampedLines(const QString& text, const QFont& font, int width, int maxLines);

// Plain text wrapped onto at most `maxLines` lines, the last cut with an
// ellipsis; optionally struck through. Height follows the width.
class ClampedText : public QWidget {
  Q_OBJECT

 public:
  explicit ClampedText(int maxLines, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return _text; }
  void setColor(const QColor& color);
  void setMaxLines(int lines);
  void setStrikeOut(bool strike);
  // Line height as a factor of the font's; 0 keeps the font's own.
  void setLineHeight(double factor);
  // The lines as drawn at the current width.
  QStringList shownLines() const { return lines(width()); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QStringList lines(int width) const;
  double lineStep() const;

  void forget() { _cachedWidth = -1; }

  QString _text;
  // The lines of the last width asked for: layout asks for the same width many times.
  mutable int _cachedWidth = -1;
  mutable QStringList _cachedLines;
  QColor _color;
  int _maxLines;
  bool _strike = false;
  double _lineHeight = 0;
};

}  // namespace mp
