/*
 * Paints one line of text and shortens it only at paint time, so the full text is kept and a wider
 * label shows more of it again. Setters store a value and ask for a repaint; a new text or font
 * also asks for a new layout, since the size hints depend on both.
 */
#include "ui/kit/elided_label.h"

#include <QEvent>
#include <QPainter>

namespace mp {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), _text(text) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Presses go to the widget underneath, so a clickable parent still gets them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Painted text: assistive technology reads it from the name.
  setAccessibleName(text);
}

void ElidedLabel::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void ElidedLabel::setColor(const QColor& color) {
  _color = color;
  update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
  _alignment = alignment;
  update();
}

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(_text, Qt::ElideRight, width()); }

QSize ElidedLabel::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  return {fm.horizontalAdvance(_text) + 1, fm.height()};
}

// Two ellipses wide, so a layout may squeeze the label far below its text.
QSize ElidedLabel::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
  p.drawText(rect(), static_cast<int>(_alignment), shownText());
}

void ElidedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace mp
