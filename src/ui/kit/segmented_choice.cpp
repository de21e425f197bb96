/*
 * Keeps a row of checkable buttons in step with a list of segments. A click only reports a value
 * through chosen(); the selection shown changes when the owner calls setSegments() again. Buttons
 * are reused by position, so a new list adds or deletes them only at the end and then rewrites the
 * rest.
 */
#include "ui/kit/segmented_choice.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

namespace mp {

SegmentedChoice::SegmentedChoice(const Theme& theme, QWidget* parent) : QScrollArea(parent), _theme(theme) {
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _row = new QWidget;
  _row->setObjectName(QStringLiteral("segments"));
  _layout = new QHBoxLayout(_row);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(6);
  _layout->addStretch(1);
  setWidget(_row);
  viewport()->setAutoFillBackground(false);
  // setWidget() switches this on for the scrolled widget, so it must be switched off after that
  // call.
  _row->setAutoFillBackground(false);
}

void SegmentedChoice::setSegments(const QList<Segment>& segments) {
  while (_buttons.size() > segments.size()) delete _buttons.takeLast();
  while (_buttons.size() < segments.size()) {
    auto* b = new QPushButton(_row);
    b->setProperty("segment", true);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QPushButton::clicked, this, [this, b] {
      // Qt has already flipped a checkable button when clicked() arrives; flipping it back keeps
      // the old choice on screen.
      setQuietly(b, !b->isChecked());  // the state shows the choice once it is stored
      // The name is read at the click, as a reused button may have been given another value since
      // it was connected.
      emit chosen(b->objectName());
    });
    // The index is that of the trailing stretch: with two buttons it is 2, so the third goes
    // before the stretch.
    _layout->insertWidget(_buttons.size(), b);
    b->show();  // counted in the row's size at once
    _buttons.append(b);
  }
  for (qsizetype i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    QPushButton* b = _buttons[i];
    b->setObjectName(s.value);
    b->setText(s.label);
    const Argb color = s.selected ? _theme.colors.segmentSelectedText : _theme.colors.muted;
    b->setIcon(s.icon.isEmpty() ? QIcon() : materialIcon(s.icon, qcolor(color), 18));
    setQuietly(b, s.selected);
  }
  _row->adjustSize();
  // New labels can change the row's width without any resize event, so the height is worked out
  // here too.
  fitHeight();
}

void SegmentedChoice::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  fitHeight();
}

void SegmentedChoice::fitHeight() {
  const bool overflows = _row->sizeHint().width() > width();
  // A row hint of 300 in a width of 250 adds the bar's height, so the bar takes no room from the
  // buttons.
  setFixedHeight(_row->sizeHint().height() + (overflows ? horizontalScrollBar()->sizeHint().height() : 0));
}

QPushButton* SegmentedChoice::button(const QString& value) const {
  for (QPushButton* b : _buttons)
    if (b->objectName() == value) return b;
  return nullptr;
}

}  // namespace mp
