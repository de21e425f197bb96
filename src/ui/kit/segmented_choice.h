#pragma once

#include "ui/theme/theme.h"

#include <QList>
#include <QScrollArea>
#include <QString>

class QHBoxLayout;
class QPushButton;

namespace mp {

struct Segment {
  QString value;
  QString label;
  QString icon;  // a Material icon name; empty shows none
  bool selected = false;
};

// Exactly one of a few values as a row of joined buttons; none is shown
// selected when the current value is outside the list. Scrolls sideways when
// the row does not fit. Each button's objectName is its value.
class SegmentedChoice : public QScrollArea {
  Q_OBJECT

 public:
  SegmentedChoice(const Theme& theme, QWidget* parent = nullptr);

  void setSegments(const QList<Segment>& segments);
  QPushButton* button(const QString& value) const;

 signals:
  void chosen(const QString& value);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Room for the scroll bar only while the row does not fit.
  void fitHeight();

  Theme _theme;
  QWidget* _row;
  QHBoxLayout* _layout;
  QList<QPushButton*> _buttons;
};

}  // namespace mp
