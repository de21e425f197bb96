#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace mp {

// New values for kept children, given without signals and only when they
// differ, so the cursor, the selection and a drag in progress are left alone.
inline void setQuietly(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  const QSignalBlocker block(edit);
  edit->setText(text);
}

inline void setQuietly(QAbstractButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  const QSignalBlocker block(button);
  button->setChecked(checked);
}

inline void setQuietly(QAbstractSlider* slider, int value) {
  if (slider->isSliderDown() || slider->value() == value) return;
  const QSignalBlocker block(slider);
  slider->setValue(value);
}

// Outside text is never read as rich text.
inline void setPlainText(QLabel* label, const QString& text) {
  label->setTextFormat(Qt::PlainText);
  if (label->text() != text) label->setText(text);
}

}  // namespace mp
