/*
 * Shows one section's data as a label and a card of rows, or keeps a place for a widget made
 * elsewhere. setSection() stores the data, sets the card's look and then runs applyLabel() before
 * applyRows(), since the folding section's title sits in the same layout as its rows. keepRow()
 * gets the widget for a row's key and hands it the fresh data. Rows are built only up to _budget:
 * pendingTop() tells where the unbuilt ones begin, and raiseBudget() builds more. When a placed
 * widget can grow by itself, both calls go to it instead.
 */
#include "ui/pages/today/today_section_view.h"

#include "core/state/app_state.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/event_tile.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/section_label.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/upcoming_tile.h"
#include "ui/pages/today/today_note_row.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

namespace {

// What the label shows; it is rebuilt only when this changes.
std::size_t labelSignature(const TodaySection& s) {
  // The ids of the movable reminders count too, because the move-all button is made with that very
  // list: when the list changes, the button has to be made anew even if title and count read the
  // same.
  std::size_t h = qHashMulti(0, s.title, s.count, s.actionLabel, static_cast<int>(s.action), s.color.value_or(0));
  for (const ReminderPtr& r : s.movable) h = qHashMulti(h, r->id);
  return h;
}

}  // namespace

TodaySectionView::TodaySectionView(const ViewContext& ctx, TodayActions actions, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _actions(std::move(actions)), _keyed(nullptr) {
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  _card = new QFrame;
  _card->setObjectName(QStringLiteral("sectionCard"));
  _rows = new QVBoxLayout(_card);
  _rows->setSpacing(0);
  // The rows layout exists only from here on, so the initializer list could give _keyed nothing
  // but null.
  _keyed = KeyedChildren(_rows);
  _column->addWidget(_card);
  _pending = new QWidget;
  _pending->setObjectName(QStringLiteral("pendingRows"));
  _pending->hide();
  _column->addWidget(_pending);
}

void TodaySectionView::setSection(const TodaySection& section) {
  _section = section;
  // A place kept for another section stays in the column with nothing in it,
  // so refreshes never show and hide it (which would lay out the whole page).
  if (_card->isHidden() != section.slot) _card->setVisible(!section.slot);
  // A slot gets neither label nor rows from this class; place() puts its content in.
  if (section.slot) return;
  // Alert cards stand on their own, 8 pixels apart; other rows sit in one card.
  const bool framed = section.key != QLatin1String("alerts");
  // _styled forces the first pass. A property never set reads as false, which equals the value for
  // alerts, so their margins and spacing would otherwise stay at the defaults.
  if (_card->property("card").toBool() != framed || !_styled) {
    _styled = true;
    // Style rules that depend on a property are not looked at again when it changes; unpolish and
    // polish make the style apply them anew.
    _card->setProperty("card", framed);
    _card->style()->unpolish(_card);
    _card->style()->polish(_card);
    _rows->setContentsMargins(framed ? QMargins(14, 4, 12, 4) : QMargins());
    _rows->setSpacing(framed ? 0 : 8);
  }
  applyLabel();
  applyRows();
}

void TodaySectionView::place(QWidget* drawn) {
  _placed = true;
  _column->insertWidget(0, drawn);
  // _drawn turns null when the widget is destroyed, but _grows is a plain pointer and does not.
  // The other methods therefore test both before they call through _grows.
  _drawn = drawn;
  _grows = dynamic_cast<GrowsNearViewport*>(drawn);
  if (_grows) _grows->setRowBudget(kFirstRows);
}

void TodaySectionView::applyLabel() {
  const Theme& t = *_ctx.theme;
  const TodaySection& s = _section;
  const std::size_t signature = labelSignature(s);
  if (_label && signature == _labelSignature) return;
  // Later: the label's own button may be what led here.
  if (_label) {
    // The old label lives on until the event loop runs, so it is hidden now to keep it from
    // showing beside the new one.
    _label->hide();
    _label->deleteLater();
  }
  // The fold button goes away with the old label; clearing the pointer keeps setOpen() from
  // touching it.
  _fold = nullptr;
  _labelSignature = signature;
  if (s.key == QLatin1String("nextDays")) {
    // The expanding tile's title.
    auto* fold = new QToolButton;
    fold->setObjectName(QStringLiteral("nextDaysFold"));
    fold->setText(s.title);
    fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fold->setFont(themeFont(t, 15, 700));
    fold->setAutoRaise(true);
    fold->setCursor(Qt::PointingHandCursor);
    // Right-to-left puts the icon after the text, so the arrow stands at the end of the title.
    fold->setLayoutDirection(Qt::RightToLeft);
    fold->setStyleSheet(QStringLiteral("QToolButton { padding: 10px 6px; color: %1; }").arg(cssColor(t.colors.text)));
    connect(fold, &QToolButton::clicked, this, [this] { setOpen(!_open); });
    _fold = fold;
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 6, 8, 0);
    row->addWidget(fold);
    row->addStretch(1);
    _label = box;
    // The tile's title sits inside its card, before the rows.
    _rows->insertWidget(0, _label);
    // No caption above the tile: the gap a caption would leave.
    _column->setContentsMargins(0, 14, 0, 0);
    // The title now holds index 0 of the rows layout, so the rows start from 1. This is done only
    // while no rows are kept, as a new keeper would not know them.
    if (_keyed.count() == 0) _keyed = KeyedChildren(_rows, 1);
    // Gives the new button its arrow for the present state, so a rebuilt title does not change
    // whether the section is open.
    setOpen(_open);
    return;
  }
  QWidget* trailing = nullptr;
  switch (s.action) {
    case TodayLabelAction::moveAll: trailing = moveAllButton(_ctx, this, s.movable); break;
    case TodayLabelAction::dismissAll:
    case TodayLabelAction::allNotes: {
      auto* button = new QPushButton(s.actionLabel);
      button->setObjectName(s.action == TodayLabelAction::dismissAll ? QStringLiteral("dismissAll")
                                                                     : QStringLiteral("allNotes"));
      button->setProperty("kind", QStringLiteral("text"));
      button->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 8px; }"));
      if (s.action == TodayLabelAction::dismissAll)
        connect(button, &QPushButton::clicked, this, [state = _ctx.state] { state->dismissAll(); });
      else
        connect(button, &QPushButton::clicked, this, [this] {
          if (_actions.allNotes) _actions.allNotes();
        });
      trailing = button;
      break;
    }
    // A count shows only in a label without an action, as there is just one trailing place.
    case TodayLabelAction::none:
      if (!s.count.isEmpty()) {
        auto* count = new QLabel(s.count);
        count->setObjectName(QStringLiteral("sectionCount"));
        count->setFont(themeFont(t, 11.5, 600));
        count->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
        trailing = count;
      }
      break;
  }
  _label = new SectionLabel(t, s.title, trailing, s.color);
  _label->setObjectName(QStringLiteral("sectionLabel"));
  _column->insertWidget(0, _label);
}

void TodaySectionView::setOpen(bool open) {
  _open = open;
  if (_fold)
    _fold->setIcon(materialIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                qcolor(_ctx.theme->colors.muted), 22));
  // Other sections do not fold, so for them only the flag is stored. Closing does not hide rows
  // one by one: applyRows() then asks for none.
  if (!_section.slot && _section.key == QLatin1String("nextDays")) applyRows();
}

// The factory runs only when no widget is kept under the key, so what its callbacks capture stays
// as it was then. They therefore hold ids and not records, and the setter after keep() brings in
// the current data on each pass. An action may be empty and is tested at the click.
QWidget* TodaySectionView::keepRow(const TodayRow& row) {
  const ViewContext& ctx = _ctx;
  const TodayActions& a = _actions;
  switch (row.kind) {
    case TodayRowKind::reminder: {
      auto* tile = _keyed.keep<ReminderTile>(row.key, [&] {
        return new ReminderTile(ctx, row.reminder,
                                {.onTap = [open = a.openReminder, id = row.reminder->id] {
                                   if (open) open(id);
                                 }});
      });
      tile->setReminder(row.reminder);
      return tile;
    }
    case TodayRowKind::event: {
      auto* tile = _keyed.keep<EventTile>(row.key, [&] {
        return new EventTile(ctx, *row.occurrence, false, [open = a.openEvent, id = row.occurrence->event.id] {
          if (open) open(id);
        });
      });
      tile->setOccurrence(*row.occurrence);
      return tile;
    }
    case TodayRowKind::upcoming: {
      auto* tile = _keyed.keep<UpcomingTile>(row.key, [&] {
        const UpcomingItem& item = *row.upcoming;
        std::function<void()> tap;
        // Stays empty for an event, since only a reminder can be ticked.
        std::function<void()> toggle;
        if (item.reminder) {
          tap = [open = a.openReminder, id = item.reminder->id] {
            if (open) open(id);
          };
          // Ticks the stored reminder, not the copy the list was made from.
          toggle = [state = ctx.state, id = item.reminder->id] {
            // The reminder may be gone by the time of the click; the lookup then gives null and
            // nothing happens.
            if (ReminderPtr r = reads::reminderById(*state, id)) state->completeReminder(r, !r->done);
          };
        } else {
          tap = [open = a.openEvent, id = item.occurrence->event.id] {
            if (open) open(id);
          };
        }
        return new UpcomingTile(ctx, item, tap, toggle);
      });
      tile->setItem(*row.upcoming);
      return tile;
    }
    case TodayRowKind::alert: {
      auto* card = _keyed.keep<AlertCard>(row.key, [&] { return new AlertCard(ctx, row.alert); });
      card->setAlert(row.alert);
      return card;
    }
    case TodayRowKind::note: {
      auto* note = _keyed.keep<TodayNoteRow>(row.key, [&] {
        return new TodayNoteRow(*ctx.theme, [open = a.openNote, id = row.note->id] {
          if (open) open(id);
        });
      });
      note->setRow(row);
      return note;
    }
    case TodayRowKind::dayLabel:
      return _keyed.keep<SectionLabel>(row.key, [&] { return new SectionLabel(*ctx.theme, row.title); });
  }
  return nullptr;
}

void TodaySectionView::applyRows() {
  const TodaySection& s = _section;
  const bool shown = _open || s.key != QLatin1String("nextDays");
  // With a budget of 24 and 40 rows, 24 are built and 16 wait. A closed fold builds none and has
  // none waiting.
  const qsizetype built = shown ? std::min(_budget, s.rowCount()) : 0;
  _keyed.begin();
  for (qsizetype i = 0; i < built; ++i) keepRow(s.rowAt(i));
  if (s.emptyHint) {
    _keyed.keep<EmptyHint>(QStringLiteral("emptyHint"), [&] {
      return new EmptyHint(*_ctx.theme, QStringLiteral("wb_sunny"), QStringLiteral("Nothing scheduled today"),
                           QStringLiteral("Add a reminder above or link a calendar."));
    });
  }
  _keyed.end();
  _built = built;
  const qsizetype waiting = shown ? s.rowCount() - built : 0;
  if (waiting > 0) {
    // As tall as the rows built so far suggest, so what lies below sits where it will.
    const int perRow = built > 0 ? _card->sizeHint().height() / static_cast<int>(built) : 0;
    // If the built rows give 60 pixels each, 16 waiting rows make a blank of 960. With nothing
    // built or measured yet, 56 stands in, so the blank still has a height.
    const int rowHeight = perRow > 0 ? perRow : 56;
    // A widget cannot be taller than QWIDGETSIZE_MAX, so a very long list is cut off there.
    _pending->setFixedHeight(static_cast<int>(std::min<qsizetype>(waiting * rowHeight, QWIDGETSIZE_MAX)));
  }
  _pending->setVisible(waiting > 0);
}

// The budget is not reset by setSection(), so a refresh does not shrink a list that has already
// grown.
void TodaySectionView::raiseBudget(qsizetype more) {
  if (_grows && _drawn) return _grows->raiseBudget(more);
  _budget += more;
  applyRows();
}

int TodaySectionView::pendingTop() const {
  if (_grows && _drawn) {
    const int top = _grows->pendingTop();
    // The sign is tested before mapping, because adding the widget's offset could turn a "none
    // waiting" answer into a valid position.
    return top < 0 ? -1 : _drawn->mapTo(this, QPoint(0, top)).y();
  }
  // isVisibleTo() asks whether the blank would show if this view did, so the answer also holds
  // while the page is off screen.
  return _pending->isVisibleTo(this) ? _pending->y() : -1;
}

QWidget* TodaySectionView::row(const QString& key) const {
  // Goes by object name, which must equal the key. Only direct children of the card count, so a
  // widget deep inside a row cannot match; a row still waiting gives null.
  return _card->findChild<QWidget*>(key, Qt::FindDirectChildrenOnly);
}

}  // namespace mp
