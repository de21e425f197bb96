/*
 * Keeps a plain text field as tall as its wrapped text, up to kMaxLines, and turns Enter into a
 * signal. A text change or a resize runs fit(), which takes the height from sizeHint() and fixes
 * it; beyond the limit the text scrolls.
 */
#include "ui/pages/assistant/assistant_composer.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace mp {

AssistantComposer::AssistantComposer(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("composer"));
  setTabChangesFocus(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QPlainTextEdit::textChanged, this, &AssistantComposer::fit);
  fit();
}

int AssistantComposer::heightFor(int lines) const {
  // The field's own frame and padding: what the style puts around the viewport.
  const int chrome = height() - viewport()->height();
  return static_cast<int>(std::ceil(lines * fontMetrics().lineSpacing() + 2 * document()->documentMargin())) +
         std::max(chrome, 2 * frameWidth());
}

QSize AssistantComposer::sizeHint() const {
  // Wrapped lines count: the layout knows each block's line count at this width.
  int lines = 0;
  // A block without a layout yet may report no lines, so it counts as one.
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lines += std::max(1, b.lineCount());
  return {QPlainTextEdit::sizeHint().width(), heightFor(std::clamp(lines, 1, kMaxLines))};
}

void AssistantComposer::fit() {
  const int h = sizeHint().height();
  // Setting the height brings a resizeEvent, which calls fit() again; the comparison ends that
  // round.
  if (h != height()) setFixedHeight(h);
}

void AssistantComposer::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  fit();
}

void AssistantComposer::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The text stays in the field after a submit: whoever takes the signal clears it.
  if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
    emit submitted(toPlainText());
    return;
  }
  if (enter) {
    insertPlainText(QStringLiteral("\n"));
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace mp
