/*
 * Lays out a title, a subtitle and action widgets, and fits the title size and margins to the
 * width of the window, not of the header. The constructor starts from a default width; showEvent
 * finds the real window, watches its events and adapts, and later resizes of that window arrive
 * through eventFilter.
 */
#include "ui/kit/page_header.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/sizes.h"
#include "ui/theme/theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

PageHeader::PageHeader(const Theme& theme, const QString& title, const QString& subtitle,
                       const QList<QWidget*>& actions, std::optional<QMargins> padding, QWidget* parent)
    : QWidget(parent), _theme(theme), _padding(padding) {
  auto* row = new QHBoxLayout(this);
  row->setSpacing(8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _title = new ElidedLabel(title, this);
  _title->setObjectName(QStringLiteral("header.title"));
  _title->setColor(qcolor(theme.colors.text));
  _subtitle = new QLabel(this);
  _subtitle->setObjectName(QStringLiteral("header.subtitle"));
  _subtitle->setWordWrap(true);
  _subtitle->setFont(themeFont(theme, 13, 400));
  _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  // Caps the subtitle at two lines. The height is measured from the label's font, so the font has
  // to be set first.
  _subtitle->setMaximumHeight(QFontMetrics(_subtitle->font()).lineSpacing() * 2);
  texts->addWidget(_title);
  texts->addWidget(_subtitle);
  row->addLayout(texts, 1);
  // Adding the actions to the layout makes them children of this header, which then deletes them
  // with itself.
  for (QWidget* action : actions) row->addWidget(action, 0, Qt::AlignVCenter);
  setSubtitle(subtitle);
  adapt(Sizes::kPhoneWidth);
}

void PageHeader::setTitle(const QString& title) { _title->setText(title); }

void PageHeader::setSubtitle(const QString& subtitle) {
  setPlainText(_subtitle, subtitle);
  // Hidden when empty, so the layout gives it neither height nor spacing.
  _subtitle->setVisible(!subtitle.isEmpty());
}

void PageHeader::adapt(double windowWidth) {
  const bool phone = Sizes::phone(windowWidth);
  _titleSize = phone ? 24 : 26;
  QFont f = themeFont(_theme, _titleSize, 800);
  f.setLetterSpacing(QFont::AbsoluteSpacing, _theme.text.headlineLarge.letterSpacing);
  _title->setFont(f);
  // A padding given by the caller holds at both sizes; only the title then changes.
  layout()->setContentsMargins(_padding.value_or(phone ? QMargins(16, 12, 6, 8) : QMargins(24, 20, 16, 8)));
}

void PageHeader::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A header moved to another window takes its filter along, so the old window no longer drives
  // it.
  if (_watched != window()) {
    if (_watched) _watched->removeEventFilter(this);
    _watched = window();
    _watched->installEventFilter(this);
  }
  // The window may already have its final width, in which case no resize event would follow.
  adapt(window()->width());
}

bool PageHeader::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watched && event->type() == QEvent::Resize) adapt(_watched->width());
  return QWidget::eventFilter(watched, event);
}

}  // namespace mp
