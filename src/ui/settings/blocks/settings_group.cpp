/*
 * Stacks controls in a column and paints the separators itself instead of inserting line widgets.
 * Positions come from the current geometry at each paint, so hiding a control needs no
 * bookkeeping.
 */
#include "ui/settings/blocks/settings_group.h"

#include "ui/theme/theme_style.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mp {

namespace {
constexpr int kInset = 16;
}

SettingsGroup::SettingsGroup(const Theme& theme, QWidget* parent)
    : QFrame(parent), _hairline(theme.colors.hairline), _column(new QVBoxLayout(this)), _children(_column) {
  setProperty("card", true);
  _column->setContentsMargins(0, 4, 0, 4);
  _column->setSpacing(1);
}

void SettingsGroup::add(QWidget* control) { _column->addWidget(control); }

void SettingsGroup::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const QColor line = qcolor(_hairline);
  const QWidget* previous = nullptr;
  for (int i = 0; i < _column->count(); ++i) {
    QWidget* w = _column->itemAt(i)->widget();
    // Hidden controls do not become the previous one, so their neighbours share a single line.
    if (!w || w->isHidden()) continue;
    if (previous) {
      // A control ending at 43 and the next starting at 45 give 44, the free pixel left by the
      // spacing.
      const int y = (previous->geometry().bottom() + w->geometry().top() + 1) / 2;
      p.fillRect(QRect(kInset, y, width() - 2 * kInset, 1), line);
    }
    previous = w;
  }
}

}  // namespace mp
