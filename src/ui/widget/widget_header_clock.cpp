/*
 * Shows a time text in digit cells of equal width, with an optional small suffix. The text is
 * stored whole and cut at its first space each time it is measured or painted. sizeHint() and
 * paintEvent() have to add up the same cells, gap and suffix font, since the fixed size policy
 * gives the text no room beyond the hint.
 */
#include "ui/widget/widget_header_clock.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace mp {

WidgetHeaderClock::WidgetHeaderClock(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Presses go through to the widget underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WidgetHeaderClock::setText(const QString& text) {
  if (text == _text) return;
  // "9:41" to "9:42" only repaints; "9:59" to "10:00" adds a cell and needs a new layout.
  const bool resize = text.size() != _text.size();
  _text = text;
  if (resize) updateGeometry();
  update();
}

void WidgetHeaderClock::setColor(const QColor& color) {
  _color = color;
  update();
}

int WidgetHeaderClock::digitCell() const {
  const QFontMetrics fm(font());
  int cell = 0;
  for (char d = '0'; d <= '9'; ++d) cell = std::max(cell, fm.horizontalAdvance(QLatin1Char(d)));
  return cell;
}

int WidgetHeaderClock::advance(QChar c) const {
  return c.isDigit() ? digitCell() : QFontMetrics(font()).horizontalAdvance(c);
}

QFont WidgetHeaderClock::suffixFont() const {
  QFont f = font();
  f.setPointSizeF(f.pointSizeF() * 0.5);
  f.setWeight(QFont::DemiBold);
  return f;
}

QString WidgetHeaderClock::digits() const { return _text.section(QLatin1Char(' '), 0, 0); }

// Empty when the text has no space, as in "21:05".
QString WidgetHeaderClock::suffix() const { return _text.section(QLatin1Char(' '), 1); }

QSize WidgetHeaderClock::sizeHint() const {
  int width = 0;
  for (const QChar c : digits()) width += advance(c);
  if (!suffix().isEmpty()) width += kSuffixGap + QFontMetrics(suffixFont()).horizontalAdvance(suffix());
  const QFontMetrics fm(font());
  return {width + 1, fm.height()};
}

void WidgetHeaderClock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font());
  p.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
  const QFontMetrics fm(font());
  const int cell = digitCell();
  // Centres the line vertically: height 40, font height 30 and ascent 24 give 5 + 24 = 29.
  const int baseline = (height() - fm.height()) / 2 + fm.ascent();
  int x = 0;
  for (const QChar c : digits()) {
    const int w = fm.horizontalAdvance(c);
    if (c.isDigit()) {
      // Centred in its cell.
      p.drawText(x + (cell - w) / 2, baseline, QString(c));
      x += cell;
    } else {
      p.drawText(x, baseline, QString(c));
      x += w;
    }
  }
  // "AM", "PM": small, on the digits' baseline.
  if (!suffix().isEmpty()) {
    p.setFont(suffixFont());
    p.drawText(x + kSuffixGap, baseline, suffix());
  }
}

void WidgetHeaderClock::changeEvent(QEvent* event) {
  // Cell widths come from the font, so the old hint no longer holds.
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace mp
