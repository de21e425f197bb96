/*
 * Keeps a whole-step slider, its label and its value text in step with a double. A user's move
 * goes from the slider's step through sliderValue to the text and then to the callback; a stored
 * value comes in through setValues and goes the other way through sliderStep. The grid has two
 * arrangements, and a resize lays it out again only when the width crosses from one to the other.
 */
#include "ui/settings/blocks/settings_slider.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/theme_style.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSlider>

namespace mp {

SettingsSlider::SettingsSlider(const Theme& theme, Range range, std::function<QString(double)> format,
                               std::function<void(double)> onChange, std::function<void()> onEnd, QWidget* parent)
    : QWidget(parent),
      _range(range),
      _format(std::move(format)),
      _onChange(std::move(onChange)),
      _onEnd(std::move(onEnd)) {
  _grid = new QGridLayout(this);
  _grid->setContentsMargins(16, 8, 16, 8);
  _grid->setHorizontalSpacing(12);
  _grid->setVerticalSpacing(4);
  _label = new QLabel(this);
  _label->setObjectName(QStringLiteral("label"));
  _label->setFont(themeFont(theme, 15, 500));
  _slider = new QSlider(Qt::Horizontal, this);
  _slider->setObjectName(QStringLiteral("slider"));
  // Set before valueChanged is connected, so building the slider can't reach the callback.
  _slider->setRange(0, _range.steps);
  _value = new QLabel(this);
  _value->setObjectName(QStringLiteral("value"));
  _value->setFont(themeFont(theme, 14, 600));
  _value->setMinimumWidth(48);
  _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(_slider, &QSlider::valueChanged, this, [this](int step) {
    const double v = sliderValue(step, _range.minimum, _range.maximum, _range.steps);
    setPlainText(_value, _format(v));
    _onChange(v);
  });
  connect(_slider, &QSlider::sliderReleased, this, [this] {
    if (_onEnd) _onEnd();
  });
  place(true);
}

void SettingsSlider::setValues(const QString& label, double value) {
  setPlainText(_label, label);
  _slider->setAccessibleName(label);
  if (_slider->isSliderDown()) return;  // the user's hand wins
  setQuietly(_slider, sliderStep(value, _range.minimum, _range.maximum, _range.steps));
  // Formatted from the value itself, not from the thumb's step: with a maximum of 100, a stored
  // 130 leaves the thumb at 100 and reads as 130.
  setPlainText(_value, _format(value));
}

QString SettingsSlider::valueText() const { return _value->text(); }

void SettingsSlider::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool oneLine = settingsRowInline(event->size().width());
  if (oneLine != _oneLine) place(oneLine);
}

void SettingsSlider::place(bool oneLine) {
  if (_placed) {
    _grid->removeWidget(_label);
    _grid->removeWidget(_slider);
    _grid->removeWidget(_value);
  }
  _placed = true;
  _oneLine = oneLine;
  // Stretch belongs to the grid's columns and outlives the widgets in them: left over from the
  // one-line arrangement, column 1 would go on taking spare width away from the slider.
  for (int c = 0; c < 3; ++c) _grid->setColumnStretch(c, 0);
  if (oneLine) {
    _grid->addWidget(_label, 0, 0);
    _grid->addWidget(_slider, 0, 1);
    _grid->addWidget(_value, 0, 2);
    _grid->setColumnStretch(1, 1);
  } else {
    _grid->addWidget(_label, 0, 0, 1, 2);
    _grid->addWidget(_slider, 1, 0);
    _grid->addWidget(_value, 1, 1);
    _grid->setColumnStretch(0, 1);
  }
}

}  // namespace mp
