/*
 * Shows a reminder as a row of widgets that are built once and then updated in place.
 * setReminder() reduces the record to a ReminderTileSnapshot and calls apply() only when that
 * differs from the one on display; apply() then compares the two part by part. The mouse handlers
 * share _hold and _held, so that one press ends either as a tap or as an opened menu, not both.
 */
#include "ui/kit/reminder_tile.h"

#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "ui/kit/check_circle.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/meta_fact_view.h"
#include "ui/kit/reminder_quick_menu.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace mp {

ReminderTile::ReminderTile(const ViewContext& ctx, ReminderPtr reminder, ReminderTileOptions options, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _reminder(std::move(reminder)), _options(std::move(options)) {
  const Theme& t = *_ctx.theme;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(_options.compact ? 8 : 12);
  _circle = new CheckCircle(false, t.colors.primary, [this] { toggle(); }, _options.compact ? 17 : 20);
  _circle->setObjectName(QStringLiteral("check"));
  row->addWidget(_circle, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  _title = new ClampedText(4);
  _title->setObjectName(QStringLiteral("title"));
  column->addWidget(_title);
  _factsBox = new QWidget;
  _facts = new FlowLayout(_factsBox, 10, 2);
  column->addWidget(_factsBox);
  row->addLayout(column, 1);
  _flag = new QLabel;
  _flag->setObjectName(QStringLiteral("flag"));
  row->addWidget(_flag, 0, Qt::AlignTop);
  // Must come last: it runs apply(), which uses the widgets created above and replaces their
  // placeholder colour and line count.
  setReminder(_reminder);
}

ReminderTile::~ReminderTile() = default;

void ReminderTile::setReminder(ReminderPtr reminder) {
  // Replaced even when nothing visible changed, because toggle() and openMenu() act on this record
  // and need the current one.
  _reminder = std::move(reminder);
  ReminderTileSnapshot s = reminderTileSnapshot(*_reminder, *_ctx.state, _options.compact, _options.textScale);
  if (_built && s == _snapshot) return;
  // apply() must run before _snapshot and _built are updated, since it compares the new values
  // with the old ones. While _built is false it sets up everything.
  apply(s);
  _snapshot = std::move(s);
  _built = true;
}

void ReminderTile::apply(const ReminderTileSnapshot& s) {
  const Theme& t = *_ctx.theme;
  _circle->setDone(s.done);
  _circle->setColor(s.circleColor);
  if (!_built || s.titleSize != _snapshot.titleSize) _title->setFont(themeFont(t, s.titleSize, 500));
  _title->setMaxLines(s.titleLines);
  _title->setText(s.title);
  _title->setStrikeOut(s.done);
  _title->setColor(qcolor(s.done ? t.colors.muted : t.colors.text));

  if (!_built || s.facts != _snapshot.facts) {
    // Views are kept while the kinds of fact stay the same; only their values change.
    std::size_t i = 0;
    // Views are matched by position and key. Going from due, repeat, steps to due, steps keeps the
    // first view; at index 1 the keys differ, so the old repeat and steps views are deleted and a
    // new steps view is made.
    for (; i < std::size_t(s.facts.size()); ++i) {
      if (i < _factViews.size() && _factViews[i]->fact().key == s.facts[i].key) {
        _factViews[i]->setFact(s.facts[i]);
        continue;
      }
      // New views are added at the end, so everything from this position on has to go first to
      // keep the order of the facts.
      while (_factViews.size() > i) {
        delete _factViews.back();
        _factViews.pop_back();
      }
      auto* v = new MetaFactView(t, s.facts[i], _factsBox);
      _facts->addWidget(v);
      _factViews.push_back(v);
    }
    // Fewer facts than before: the views past the last one are removed.
    while (_factViews.size() > i) {
      delete _factViews.back();
      _factViews.pop_back();
    }
    _factsBox->setVisible(!s.facts.isEmpty());
    _facts->invalidate();
  }

  if (s.flagColor) {
    // The icon is drawn again only for a new colour. A flag that was hidden had no colour in the
    // old snapshot, so it counts as changed.
    if (!_built || s.flagColor != _snapshot.flagColor)
      _flag->setPixmap(materialIcon(QStringLiteral("flag"), qcolor(*s.flagColor), 14).pixmap(14, 14));
    _flag->show();
  } else {
    _flag->hide();
  }
}

void ReminderTile::toggle() {
  // A host's own handler replaces the default action; the tile then leaves the reminder's state
  // alone.
  if (_options.onToggle) {
    _options.onToggle();
    return;
  }
  _ctx.state->completeReminder(_reminder, !_reminder->done);
}

void ReminderTile::openMenu(std::optional<QPoint> at) {
  if (!_options.quickMenu || !_ctx.presenter) return;
  // onTap doubles as the edit action. Without a position the menu opens as a sheet.
  spawn(showReminderQuickMenu(_ctx, this, _reminder, _options.onTap, at), QStringLiteral("reminder quick menu"));
}

void ReminderTile::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  _held = false;
  if (_options.quickMenu)
    _hold.start(kLongPress, [this] {
      // Set before the menu opens, so that the release ending this press is not also taken as a
      // tap.
      _held = true;
      openMenu(std::nullopt);
    });
  // Accepting the press makes Qt send the matching release to this widget.
  event->accept();
}

void ReminderTile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // A release within 500 ms calls off the menu. It counts as a tap if the pointer is still inside
  // the row, so sliding off cancels it.
  _hold.stop();
  if (!_held && rect().contains(event->position().toPoint()) && _options.onTap) _options.onTap();
  _held = false;
  event->accept();
}

void ReminderTile::contextMenuEvent(QContextMenuEvent* event) {
  if (!_options.quickMenu) return QWidget::contextMenuEvent(event);
  openMenu(event->globalPos());
  event->accept();
}

}  // namespace mp
