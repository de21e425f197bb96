/*
 * Shows one upcoming item in a row whose widgets are built once, in the constructor, and refilled
 * by apply(). Each refill takes a fresh snapshot from the item and the app state, then copies it
 * into the widgets, so setItem can reuse a row for another item. Clicks take two paths: the circle
 * goes to toggle(), a release on the row to the tap callback.
 */
#include "ui/kit/upcoming_tile.h"

#include "core/state/app_state.h"
#include "ui/kit/check_circle.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace mp {

UpcomingTile::UpcomingTile(const ViewContext& ctx, UpcomingItem item, std::function<void()> onTap,
                           std::function<void()> onToggle, double textScale, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _item(std::move(item)), _onTap(std::move(onTap)), _onToggle(std::move(onToggle)) {
  const Theme& t = *_ctx.theme;
  if (_onTap) setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(10);
  _calendar = new QLabel;
  row->addWidget(_calendar, 0, Qt::AlignTop);
  // The false and the primary colour are just starting values; apply() sets the real ones for a
  // reminder and hides the circle for an event.
  _circle = new CheckCircle(false, t.colors.primary, [this] { toggle(); }, 15);
  _circle->setObjectName(QStringLiteral("check"));
  row->addWidget(_circle, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* line = new QHBoxLayout;
  line->setSpacing(5);
  _kind = new QLabel;
  line->addWidget(_kind);
  _title = new ElidedLabel;
  _title->setObjectName(QStringLiteral("title"));
  _title->setFont(themeFont(t, 13 * textScale, 500));
  line->addWidget(_title, 1);
  column->addLayout(line);
  _when = new ElidedLabel;
  _when->setObjectName(QStringLiteral("when"));
  _when->setFont(themeFont(t, 12, 400));
  _when->setColor(qcolor(t.colors.muted));
  column->addWidget(_when);
  row->addLayout(column, 1);
  apply();
}

void UpcomingTile::setItem(UpcomingItem item) {
  _item = std::move(item);
  apply();
}

void UpcomingTile::apply() {
  _snapshot = upcomingTileSnapshot(_item, *_ctx.state);
  const UpcomingTileSnapshot& s = _snapshot;
  _calendar->setVisible(s.isEvent);
  _circle->setVisible(!s.isEvent);
  // Only the visible marker is updated; the hidden one keeps its old look until an item of its
  // sort arrives.
  if (s.isEvent) {
    _calendar->setPixmap(materialIcon(QStringLiteral("event"), qcolor(s.color), 15).pixmap(15, 15));
  } else {
    _circle->setDone(s.done);
    _circle->setColor(s.color);
  }
  _kind->setVisible(!s.kindIcon.isEmpty());
  if (!s.kindIcon.isEmpty()) _kind->setPixmap(materialIcon(s.kindIcon, qcolor(s.color), 12).pixmap(12, 12));
  _title->setText(s.title);
  _title->setColor(qcolor(_ctx.theme->colors.text));
  _when->setText(s.when);
}

// A given callback replaces the default completion entirely. The row does not refill itself here;
// that takes a setItem call.
void UpcomingTile::toggle() {
  if (_onToggle) {
    _onToggle();
    return;
  }
  if (!_item.reminder) return;
  // The state's own record, so the change lands on what it holds.
  const ReminderPtr held = reads::reminderById(*_ctx.state, _item.reminder->id);
  // The lookup gives null when the state has no reminder of that id, and the click then does
  // nothing.
  if (held) _ctx.state->completeReminder(held, !held->done);
}

void UpcomingTile::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the row cancels the tap, as with a button.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace mp
