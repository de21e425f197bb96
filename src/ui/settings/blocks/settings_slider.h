#pragma once

#include "ui/settings/blocks/block_snapshots.h"
#include "ui/theme/theme.h"

#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QSlider;

namespace mp {

// A labelled slider with its value text at the right end. The thumb shows the
// value clamped into minimum..maximum; the text is `format` of the value
// itself, so a stored value above the maximum reads as it is. From 480 px of
// width label, slider and text share one line; narrower, the label stands on
// its own line above them.
//
// Moving the thumb calls `onChange` with each new value (sections store it at
// every step); letting go calls `onEnd` when given. A refresh never moves a
// thumb the user is holding.
class SettingsSlider : public QWidget {
  Q_OBJECT

 public:
  struct Range {
    double minimum = 0;
    double maximum = 1;
    int steps = kSliderSteps;  // whole units: maximum - minimum
  };

  SettingsSlider(const Theme& theme, Range range, std::function<QString(double)> format,
                 std::function<void(double)> onChange, std::function<void()> onEnd = {}, QWidget* parent = nullptr);

  void setValues(const QString& label, double value);
  QSlider* slider() const { return _slider; }
  QString valueText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place(bool oneLine);

  Range _range;
  std::function<QString(double)> _format;
  std::function<void(double)> _onChange;
  std::function<void()> _onEnd;
  QGridLayout* _grid;
  QLabel* _label;
  QSlider* _slider;
  QLabel* _value;
  bool _oneLine = false;
  bool _placed = false;
};

}  // namespace mp
