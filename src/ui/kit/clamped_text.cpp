/*
 * Wraps text to a width, cuts it after a set number of lines and paints it. clampedLines() does
 * the breaking, and lines() keeps the result for the last width asked, which heightForWidth() and
 * paintEvent() both read. Changes to the text, the line limit or the font call forget() before the
 * layout is told, since the line breaks depend on them.
 */
#include "ui/kit/clamped_text.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace mp {

ClampedText::ClampedText(int maxLines, QWidget* parent) : QWidget(parent), _maxLines(maxLines) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag layouts would not ask heightForWidth(), and wrapped lines would get no room.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Clicks pass through to the widget underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClampedText::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  // Painted text: assistive technology reads it from the name.
  setAccessibleName(text);
  forget();
  updateGeometry();
  update();
}

void ClampedText::setColor(const QColor& color) {
  if (color == _color) return;
  _color = color;
  update();
}

void ClampedText::setMaxLines(int lines) {
  if (lines == _maxLines) return;
  _maxLines = lines;
  forget();
  updateGeometry();
  update();
}

void ClampedText::setStrikeOut(bool strike) {
  if (strike == _strike) return;
  _strike = strike;
  QFont f = font();
  f.setStrikeOut(strike);
  // The font change comes back through changeEvent(), which drops the kept lines.
  setFont(f);
}

void ClampedText::setLineHeight(double factor) {
  // The spacing moves lines apart but does not change where they break, so the kept lines stay
  // valid.
  _lineHeight = factor;
  updateGeometry();
}

double ClampedText::lineStep() const {
  const QFontMetricsF fm(font());
  return _lineHeight > 0 ? fm.height() * _lineHeight : fm.lineSpacing();
}

namespace {
constexpr qsizetype kShortText = 120;
}  // namespace

QStringList clampedLines(const QString& source, const QFont& font, int width, int maxLines) {
  QStringList out;
  if (source.isEmpty() || width <= 0 || maxLines <= 0) return out;
  const QFontMetricsF fm(font);
  // One line that fits needs no layout; a long text would be measured twice.
  if (source.size() <= kShortText && !source.contains(QLatin1Char('\n')) && fm.horizontalAdvance(source) <= width)
    return {source};
  QString text = source;
  // QTextLayout breaks at a line separator, not at a newline. The swap is one character for one,
  // so positions in the text still hold.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width must be set before the line's length is read, as it decides where the line ends.
    line.setLineWidth(width);
    if (out.size() == maxLines - 1) {
      // The last allowed line takes the rest, cut with an ellipsis.
      // No glyph is narrower than a pixel: more than `width` characters never show.
      QString rest = text.mid(line.textStart(), width + 1);
      rest.replace(QChar::LineSeparator, QLatin1Char(' '));
      // Text that fits comes back whole; the ellipsis appears only when something is cut.
      out << fm.elidedText(rest, Qt::ElideRight, width);
      break;
    }
    out << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
  }
  layout.endLayout();
  return out;
}

QStringList ClampedText::lines(int width) const {
  if (width == _cachedWidth) return _cachedLines;
  if (_text.isEmpty() || width <= 0) return {};
  _cachedWidth = width;
  _cachedLines = clampedLines(_text, font(), width, _maxLines);
  return _cachedLines;
}

int ClampedText::heightForWidth(int width) const {
  const qsizetype n = lines(width).size();
  // Rounded up so the last line is not clipped: three lines of 18.4 need 56 pixels.
  return n ? static_cast<int>(std::ceil(n * lineStep())) : 0;
}

QSize ClampedText::sizeHint() const {
  const QFontMetricsF fm(font());
  // The preferred width is the whole text on one line, with a spare pixel.
  const int w = static_cast<int>(std::ceil(fm.horizontalAdvance(_text))) + 1;
  return {w, static_cast<int>(std::ceil(lineStep()))};
}

// Room for two ellipses and no height, so a layout may squeeze the text hard.
QSize ClampedText::minimumSizeHint() const { return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) * 2, 0}; }

void ClampedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
  const QFontMetricsF fm(font());
  const double step = lineStep();
  // The baseline, with the font's height centred in the line step: a height of 16, an ascent of 12
  // and a step of 20 put it at 14.
  double y = (step - fm.height()) / 2 + fm.ascent();
  for (const QString& line : lines(width())) {
    p.drawText(QPointF(0, y), line);
    y += step;
  }
}

void ClampedText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    forget();
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

}  // namespace mp
