/*
 * Shows one event occurrence as a painted bar beside two lines of text. The constructor builds the
 * labels once; apply then derives a snapshot from the occurrence, the app state and the current
 * time, and fills the labels and the bar's colour from it. A snapshot is taken only there, so a
 * tile follows the clock when it is given its occurrence again through setOccurrence.
 */
#include "ui/kit/event_tile.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/pill.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mp {

namespace {
constexpr Argb kRed = 0xFFFF5C6C;
}  // namespace

EventTile::EventTile(const ViewContext& ctx, EventOccurrence occurrence, bool compact, std::function<void()> onTap,
                     double textScale, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _occurrence(std::move(occurrence)), _compact(compact), _onTap(std::move(onTap)) {
  const Theme& t = *_ctx.theme;
  if (_onTap) setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  // 4 for the bar plus a gap of 10 or 14, so the text starts at 14 or 18.
  row->setContentsMargins(4 + (compact ? 10 : 14), 6, 0, 6);  // the bar is painted in the left margin
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  _title = new ElidedLabel;
  _title->setObjectName(QStringLiteral("title"));
  _title->setFont(themeFont(t, (compact ? 13 : 14.5) * textScale, 500));
  column->addWidget(_title);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  _badge = new Pill(t, QStringLiteral("NOW"), kRed, true, 10);
  _badge->setObjectName(QStringLiteral("now"));
  line->addWidget(_badge);
  _when = new ElidedLabel;
  _when->setObjectName(QStringLiteral("when"));
  _when->setFont(themeFont(t, 12, 400));
  _when->setColor(qcolor(t.colors.muted));
  line->addWidget(_when, 1);
  column->addLayout(line);
  row->addLayout(column, 1);
  // Bar height plus the margins of 6 above and below: 42 when compact, otherwise 48.
  setMinimumHeight((compact ? 30 : 36) + 12);
  // The labels get their parent only when the layouts are joined to the row; showing the badge
  // before that would open it as a window.
  apply();
}

void EventTile::setOccurrence(EventOccurrence occurrence) {
  _occurrence = std::move(occurrence);
  apply();
}

void EventTile::apply() {
  const Theme& t = *_ctx.theme;
  _snapshot = eventTileSnapshot(_occurrence, *_ctx.state);
  _title->setText(_snapshot.title);
  _title->setColor(qcolor(_snapshot.over ? t.colors.muted : t.colors.text));
  _badge->setVisible(_snapshot.now);
  _when->setText(_snapshot.when);
  update();
}

void EventTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double h = _compact ? 30 : 36;
  p.setPen(Qt::NoPen);
  p.setBrush(qcolor(_snapshot.color));
  p.drawRoundedRect(QRectF(0, (height() - h) / 2, 4, h), 3, 3);
}

void EventTile::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the tile after a press on it does not count as a tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace mp
