#include "ui/settings/blocks/settings_row.h"

#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/wrap_label.h"
#include "ui/settings/blocks/block_snapshots.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

SettingsRow::SettingsRow(const Theme& theme, const QString& label, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(16, 10, 16, 10);
  _column->setSpacing(6);
  _line = new QHBoxLayout;
  _line->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _label = new WrapLabel(this);
  _label->setObjectName(QStringLiteral("label"));
  _label->setFont(themeFont(theme, 15, 500));
  _subtitle = makeMutedLabel(theme, theme.text.bodySmall.size, this);
  _subtitle->setObjectName(QStringLiteral("subtitle"));
  texts->addWidget(_label);
  texts->addWidget(_subtitle);
  _line->addLayout(texts, 1);
  _column->addLayout(_line);
  _strip = new QScrollArea(this);
  _strip->setObjectName(QStringLiteral("strip"));
  _strip->setWidgetResizable(true);
  _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _strip->setFrameShape(QFrame::NoFrame);
  // As tall as the control (and the scroll bar while it does not fit).
  _strip->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  _strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _strip->viewport()->setAutoFillBackground(false);
  _strip->hide();
  _column->addWidget(_strip);
  setTexts(label, subtitle);
}

void SettingsRow::setTexts(const QString& label, const QString& subtitle) {
  setPlainText(_label, label);
  setPlainText(_subtitle, subtitle);
  _subtitle->setVisible(!subtitle.isEmpty());
  setAccessibleName(label);
}

void SettingsRow::setTrailing(QWidget* control) {
  _trailing = control;
  // A row not laid out yet has no width of its own: the control goes on the
  // label's line, and the first resize moves it under the label if the row is
  // narrow. Moving it into the strip and back would restyle it twice.
  place(testAttribute(Qt::WA_Resized) ? settingsRowInline(width()) : true);
}

void SettingsRow::setBelow(QWidget* content) { _column->addWidget(content); }

void SettingsRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_trailing && settingsRowInline(event->size().width()) != _inline) place(!_inline);
  fit();
}

bool SettingsRow::event(QEvent* event) {
  // A control whose content changed asks for a new size through its parent.
  if (event->type() == QEvent::LayoutRequest) fit();
  return QWidget::event(event);
}

void SettingsRow::fit() {
  if (!_trailing) return;
  if (_inline)
    fitInline();
  else
    fitStrip();
}

void SettingsRow::fitStrip() {
  // The strip's own size hint keeps its content's first one and room for a
  // scroll bar: as tall as the control now, plus the bar only while it scrolls.
  const QSize wanted = _trailing->sizeHint().expandedTo(_trailing->minimumSizeHint());
  const int room = width() - _column->contentsMargins().left() - _column->contentsMargins().right();
  const int bar = wanted.width() > room ? _strip->horizontalScrollBar()->sizeHint().height() : 0;
  const int height = wanted.height() + bar;
  if (_strip->height() != height || _strip->minimumHeight() != height) _strip->setFixedHeight(height);
}

void SettingsRow::fitInline() {
  // The control keeps its natural width while the label keeps at least a third.
  const int room = std::max(0, width() - width() / 3);
  // A scroll area remembers its first size hint; its content's is current.
  auto* scrolling = qobject_cast<QScrollArea*>(_trailing);
  const int natural = scrolling && scrolling->widget() ? scrolling->widget()->sizeHint().width() + 2
                                                       : _trailing->sizeHint().width();
  _trailing->setMinimumWidth(std::min(natural, room));
}

void SettingsRow::place(bool inlineTrailing) {
  _inline = inlineTrailing;
  if (!_trailing) return;
  if (inlineTrailing) {
    if (_strip->widget() == _trailing) _strip->takeWidget();
    _line->addWidget(_trailing, 0, Qt::AlignVCenter);
    _strip->hide();
    fitInline();
  } else {
    _line->removeWidget(_trailing);
    _trailing->setMinimumWidth(0);
    _strip->setWidget(_trailing);
    _strip->show();
    fitStrip();
  }
  // A scroll area fills its widget's background; the row's shows through.
  _trailing->setAutoFillBackground(false);
  _trailing->show();
}

}  // namespace mp
