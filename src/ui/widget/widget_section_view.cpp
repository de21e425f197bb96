/*
 * Shows one agenda section and updates it in place. setSection stores the section, remakes the
 * label only when its signature changes, runs keepRow for the rows within the budget and sizes a
 * blank for the rest. keepRow makes a tile the first time a key appears and afterwards hands it
 * the new data. Right-clicks on rows arrive in eventFilter, which finds the row again in the
 * stored section by its key. Both therefore depend on _section being current.
 */
#include "ui/widget/widget_section_view.h"

#include "ui/widget/inline_edit_frame_slot.h"
#include "ui/widget/mini_note.h"
#include "ui/widget/widget_actions.h"

#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/event_tile.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/section_label.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/upcoming_tile.h"
#include "ui/pages/routines/routine_card.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {

QLabel* countLabel(const Theme& t, qsizetype n) {
  auto* count = new QLabel(QString::number(n));
  count->setObjectName(QStringLiteral("sectionCount"));
  count->setFont(themeFont(t, 11.5, 600));
  count->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
  return count;
}

// What the label shows; the label is rebuilt only when this changes.
std::size_t labelSignature(const WidgetSection& s) {
  // A missing count hashes as -1, so it differs from a count of 0.
  std::size_t h = qHashMulti(0, s.title, s.count.value_or(-1), s.color.value_or(0), s.restToTomorrow, s.moveAll);
  // The move button is built with this list, so a change in its reminders must remake the label
  // even when the title and count stay the same.
  for (const ReminderPtr& r : s.movable) h = qHashMulti(h, r->id);
  return h;
}

}  // namespace

WidgetSectionView::WidgetSectionView(const ViewContext& ctx, WidgetActions* actions, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _actions(actions), _keyed(nullptr) {
  const Theme& t = *ctx.theme;
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(2);
  _rowsBox = new QWidget;
  _rows = new QVBoxLayout(_rowsBox);
  _rows->setContentsMargins(0, 0, 0, 0);
  _rows->setSpacing(2);
  // The keyed children need the rows' layout, which did not exist in the initialiser list; hence
  // the null start there.
  _keyed = KeyedChildren(_rows);
  _column->addWidget(_rowsBox);
  // Sits directly below the built rows, so its top edge is where the next unbuilt row would begin.
  // pendingTop reports that position.
  _pending = new QWidget;
  _pending->setObjectName(QStringLiteral("pendingRows"));
  _pending->hide();
  _column->addWidget(_pending);
  _nothing = new QLabel(QStringLiteral("Nothing planned"));
  _nothing->setObjectName(QStringLiteral("nothingPlanned"));
  _nothing->setFont(themeFont(t, 12.5, 400));
  _nothing->setStyleSheet(QStringLiteral("color:%1; padding: 2px 10px 6px 10px;").arg(cssColor(t.colors.muted)));
  _column->addWidget(_nothing);
  _more = new QPushButton;
  _more->setObjectName(QStringLiteral("moreRows"));
  _more->setProperty("kind", QStringLiteral("text"));
  _more->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 10px; text-align: left; }"));
  // Connected once; the request is read from _section at the click, so it follows the latest
  // setSection.
  connect(_more, &QPushButton::clicked, this, [this] {
    if (!_section.moreRequest.isEmpty() && _actions) _actions->enterApp(_section.moreRequest);
  });
  _column->addWidget(_more, 0, Qt::AlignLeft);
}

// `moveAll` wins over the other two: the label then has just that button and shows no count.
// Otherwise the rest button and the count share a row, and with neither the trailing widget stays
// null.
QWidget* WidgetSectionView::makeLabel(const WidgetSection& s) {
  const Theme& t = *_ctx.theme;
  const OfferUndo undoHook = _actions ? _actions->offerUndo() : OfferUndo();
  QWidget* trailing = nullptr;
  if (s.moveAll) {
    trailing = moveAllButton(_ctx, this, s.movable, QStringLiteral("All to tomorrow"), undoHook);
  } else if (s.restToTomorrow || s.count) {
    trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (s.restToTomorrow) {
      QPushButton* rest = moveAllButton(_ctx, this, s.movable, QStringLiteral("Rest to tomorrow"), undoHook);
      rest->setObjectName(QStringLiteral("restToTomorrow"));
      rest->setIcon(materialIcon(QStringLiteral("next_plan"), qcolor(t.colors.primary), 15));
      rest->setToolTip(QStringLiteral("Move what's left today to tomorrow"));
      row->addWidget(rest);
    }
    if (s.count) row->addWidget(countLabel(t, *s.count));
  }
  return new SectionLabel(t, s.title, trailing, s.color);
}

// Each kind needs its own pointer in the row to be set, since it is dereferenced without a check.
// The lambdas given to keep capture by reference and must run within this call, while the
// callbacks they create copy ids and the guarded pointer because they live on with the tile.
QWidget* WidgetSectionView::keepRow(const WidgetRow& row, double fontScale) {
  const ViewContext& ctx = _ctx;
  // Every action reaches its item by id when it runs, and nothing once the card is gone.
  QPointer<WidgetActions> actions = _actions;
  auto open = [actions](const QString& request) {
    return [actions, request] {
      if (actions) actions->enterApp(request);
    };
  };
  auto tick = [actions](const QString& id) {
    return [actions, id] {
      if (actions) actions->tick(id);
    };
  };
  // The row's right-click comes here (eventFilter).
  auto watched = [this](auto* w) {
    w->installEventFilter(this);
    return w;
  };
  // If no editor is returned, the row falls through to its ordinary tile.
  if (row.editing) {
    if (QWidget* editor = keepInlineEditor(_keyed, ctx, actions, row)) return editor;
  }
  switch (row.kind) {
    case WidgetRowKind::reminder:
    case WidgetRowKind::project: {
      auto* tile = _keyed.keep<ReminderTile>(row.key, [&] {
        const QString id = row.reminder->id;
        return watched(new ReminderTile(ctx, row.reminder,
                                        {.onTap = open(QStringLiteral("reminder:") + id),
                                         .quickMenu = false,
                                         .onToggle = tick(id),
                                         .compact = true,
                                         .textScale = fontScale}));
      });
      // Done on each pass: a kept tile still holds the reminder it was made with, or the one from
      // the last pass.
      tile->setReminder(row.reminder);
      return tile;
    }
    case WidgetRowKind::event: {
      auto* tile = _keyed.keep<EventTile>(row.key, [&] {
        return watched(new EventTile(ctx, *row.occurrence, true, open(QStringLiteral("calendar")), fontScale));
      });
      tile->setOccurrence(*row.occurrence);
      return tile;
    }
    case WidgetRowKind::upcoming: {
      auto* tile = _keyed.keep<UpcomingTile>(row.key, [&] {
        const UpcomingItem& item = *row.upcoming;
        const QString request =
            item.reminder ? QStringLiteral("reminder:") + item.reminder->id : QStringLiteral("calendar");
        // An item without a reminder gets an empty function, as there is no reminder id to tick.
        return watched(new UpcomingTile(ctx, item, open(request),
                                        item.reminder ? tick(item.reminder->id) : std::function<void()>(), fontScale));
      });
      tile->setItem(*row.upcoming);
      return tile;
    }
    case WidgetRowKind::routine: {
      auto* card = _keyed.keep<RoutineCard>(row.key, [&] {
        // `open` returns a callback, so the trailing call runs it at once. Unlike the other tiles,
        // the card is not watched, and its right-clicks do not come to eventFilter.
        return new RoutineCard(ctx, {.onTap = [open](const QString& id) { open(QStringLiteral("reminder:") + id)(); },
                                     .offerUndo = actions ? actions->offerUndo() : OfferUndo()});
      });
      card->setCard(routineCardSnapshot(*row.reminder, ctx.state->settings(), now(), true, fontScale));
      return card;
    }
    case WidgetRowKind::note: {
      auto* card = _keyed.keep<MiniNote>(row.key, [&] {
        const QString id = row.note->id;
        auto tickLine = [actions, id](const QString& itemId) {
          if (actions) actions->tickChecklistItem(id, itemId);
        };
        return watched(new MiniNote(ctx, row.note, {.open = open(QStringLiteral("note:") + id), .tick = tickLine},
                                    fontScale));
      });
      card->setNote(row.note);
      return card;
    }
  }
  return nullptr;
}

// Relies on a row widget's object name being its key, as row() does. Returning false lets the
// event carry on to the widget, which happens for other events, unknown names and routines; true
// ends it here.
bool WidgetSectionView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ContextMenu || !_actions) return false;
  const QString key = watched->objectName();
  const auto found = std::find_if(_section.rows.begin(), _section.rows.end(),
                                  [&](const WidgetRow& r) { return r.key == key; });
  if (found == _section.rows.end()) return false;
  const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
  const WidgetRow& row = *found;
  switch (row.kind) {
    case WidgetRowKind::reminder:
    case WidgetRowKind::project: _actions->edit(row.reminder->id); break;
    case WidgetRowKind::event: _actions->editEvent(*row.occurrence, at); break;
    case WidgetRowKind::upcoming:
      if (row.upcoming->reminder)
        _actions->edit(row.upcoming->reminder->id);
      else if (row.upcoming->occurrence)
        _actions->editEvent(*row.upcoming->occurrence, at);
      break;
    case WidgetRowKind::note: _actions->editNote(row.note->id); break;
    case WidgetRowKind::routine: return false;
  }
  return true;
}

// Call it with the whole section each time. A larger budget on a later call builds more rows: of
// 50 rows, a budget of 20 builds 20 and leaves 30 waiting, and a budget of 50 leaves none.
qsizetype WidgetSectionView::setSection(const WidgetSection& section, double fontScale, qsizetype budget) {
  // Stored before the rows are touched, because the click and right-click handlers read it.
  _section = section;
  const std::size_t signature = labelSignature(section);
  if (section.title.isEmpty()) {
    if (_label) _label->deleteLater();
    // The old label lives until the event loop deletes it. Clearing the signature makes a title
    // that returns before then get a new label instead of the one about to go.
    _labelSignature = 0;
  } else if (!_label || signature != _labelSignature) {
    // Later: the label's own button may be what led here.
    if (_label) {
      // Hidden at once, or the old label would show beside the new one until its deletion.
      _label->hide();
      _label->deleteLater();
    }
    _label = makeLabel(section);
    _column->insertWidget(0, _label);
    _labelSignature = signature;
  }
  const qsizetype built = std::min(budget, section.rows.size());
  _keyed.begin();
  for (qsizetype i = 0; i < built; ++i) keepRow(section.rows[i], fontScale);
  _keyed.end();
  const qsizetype waiting = section.rows.size() - built;
  if (waiting > 0) {
    // As tall as the rows built so far suggest, so the sections below sit where they will.
    const int shown = built > 0 ? _rows->sizeHint().height() / static_cast<int>(built) : 0;
    // Ten built rows with a total height of 420 suggest 42 each, so 30 waiting rows get a blank of
    // 1260. With no height to go by, a row counts as 40 times the font scale, such as 50 at 1.25.
    const int rowHeight = shown > 0 ? shown : static_cast<int>(40 * fontScale);
    // Multiplied in the wide type and capped at Qt's largest widget size before narrowing, so a
    // very long list can't overflow the int.
    _pending->setFixedHeight(static_cast<int>(std::min<qsizetype>(waiting * rowHeight, QWIDGETSIZE_MAX)));
  }
  _pending->setVisible(waiting > 0);
  _nothing->setVisible(section.nothingPlanned);
  _more->setText(section.more);
  _more->setVisible(!section.more.isEmpty());
  return built;
}

// Asks for visibility relative to this view, so the answer holds even while the view itself or a
// parent is hidden.
int WidgetSectionView::pendingTop() const { return _pending->isVisibleTo(this) ? _pending->y() : -1; }

QWidget* WidgetSectionView::row(const QString& key) const {
  // Searches direct children only, so a widget of the same name deeper inside a row is not
  // mistaken for the row.
  return _rowsBox->findChild<QWidget*>(key, Qt::FindDirectChildrenOnly);
}

}  // namespace mp
