/*
 * Builds one clickable line for a note, whose widgets are made once in the constructor and only
 * get new contents from setRow(), so the same row can follow a note through its changes.
 */
#include "ui/pages/today/today_note_row.h"

#include "core/records/note.h"
#include "ui/kit/elided_label.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace mp {

// The theme is kept by reference because setRow() reads its colors later, so it must outlive the
// row.
TodayNoteRow::TodayNoteRow(const Theme& theme, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _theme(theme), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 7, 0, 7);
  row->setSpacing(12);
  _icon = new QLabel;
  row->addWidget(_icon, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout;
  column->setSpacing(1);
  _title = new ElidedLabel;
  _title->setObjectName(QStringLiteral("title"));
  _title->setFont(themeFont(theme, 14, 600));
  _title->setColor(qcolor(theme.colors.text));
  column->addWidget(_title);
  _subtitle = new ElidedLabel;
  _subtitle->setObjectName(QStringLiteral("subtitle"));
  _subtitle->setFont(themeFont(theme, 12.5, 400));
  _subtitle->setColor(qcolor(theme.colors.muted));
  column->addWidget(_subtitle);
  row->addLayout(column, 1);
  _when = new QLabel;
  _when->setObjectName(QStringLiteral("when"));
  _when->setTextFormat(Qt::PlainText);
  _when->setFont(themeFont(theme, 11.5, 500));
  _when->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(theme.colors.muted)));
  row->addWidget(_when, 0, Qt::AlignVCenter);
}

void TodayNoteRow::setRow(const TodayRow& r) {
  const bool pinned = r.note && r.note->pinned;
  // _pinned starts empty and so differs from either value, which makes the first call set an icon;
  // later calls make a new pixmap only when the pin changes. A row without a note counts as not
  // pinned.
  if (_pinned != pinned) {
    _pinned = pinned;
    _icon->setPixmap(materialIcon(pinned ? QStringLiteral("push_pin") : QStringLiteral("sticky_note_2"),
                                  qcolor(pinned ? _theme.colors.primary : _theme.colors.muted), 20)
                         .pixmap(20, 20));
  }
  _title->setText(r.title);
  _subtitle->setText(r.subtitle);
  _subtitle->setVisible(!r.subtitle.isEmpty());
  _when->setText(r.trailing);
}

void TodayNoteRow::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the row, so a press dragged off it does not open the note. The
  // callback may be empty.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace mp
