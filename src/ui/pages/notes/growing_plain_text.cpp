/*
 * Sizes a text edit to its own content. A change of the document's size, of the widget's size or
 * of the least number of lines leads to fit, which turns the line count into a fixed height that
 * sizeHint then reports.
 */
#include "ui/pages/notes/growing_plain_text.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace mp {

GrowingPlainText::GrowingPlainText(QWidget* parent) : QPlainTextEdit(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fit(); });
  fit();
}

void GrowingPlainText::setMinLines(int lines) {
  if (_minLines == lines) return;
  _minLines = lines;
  fit();
}

QSize GrowingPlainText::sizeHint() const { return {QPlainTextEdit::sizeHint().width(), _height}; }

void GrowingPlainText::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  fit();
}

void GrowingPlainText::fit() {
  // The plain layout counts lines: each wrapped line of a laid-out block.
  const double lines = std::max<double>(_minLines, document()->documentLayout()->documentSize().height());
  const QMargins m = contentsMargins();
  // Six lines at a spacing of 20 with no document margin give 120, plus the widget's top and
  // bottom margins.
  const int height = static_cast<int>(std::ceil(lines * fontMetrics().lineSpacing() + 2 * document()->documentMargin())) +
                     m.top() + m.bottom();
  if (height == _height) return;
  // Must be set before setFixedHeight: that resizes the widget, and resizeEvent calls fit again,
  // which ends only because the height already matches.
  _height = height;
  setFixedHeight(height);
  updateGeometry();
}

}  // namespace mp
