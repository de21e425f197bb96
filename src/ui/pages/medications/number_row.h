#pragma once

#include "ui/pages/medications/med_editor_snapshot.h"
#include "ui/theme/theme.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace mp {

// A stepper: the label, a minus button, the value in bold and a plus button.
// Each press reports the value one lower or higher; the owner redraws.
class NumberRow : public QWidget {
  Q_OBJECT

 public:
  NumberRow(const Theme& theme, QWidget* parent = nullptr);
  void setRow(const NumberRowSnapshot& row);
  QPushButton* minus() const { return _minus; }
  QPushButton* plus() const { return _plus; }

 signals:
  void changed(const QString& key, int value);

 private:
  NumberRowSnapshot _row;
  QLabel* _label;
  QLabel* _value;
  QPushButton* _minus;
  QPushButton* _plus;
};

}  // namespace mp
