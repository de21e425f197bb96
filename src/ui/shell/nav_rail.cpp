/*
 * Lays out a fixed-width column of add button, scrolling section list and utilities, and keeps the
 * chosen section in view. Items are created in section order, so a section number is also an index
 * into _items. Two cues float over the list's ends: a click on one moves the scroll bar, and the
 * bar's signals then place and show or hide both. A resize scrolls to the chosen item before it
 * places the cues.
 */
#include "ui/shell/nav_rail.h"

#include "ui/shell/add_button.h"
#include "ui/shell/rail_scroll_cue.h"
#include "ui/shell/sections.h"
#include "ui/shell/stacked_nav_item.h"
#include "ui/shell/utilities.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace mp {

NavRail::NavRail(const Theme& theme, Utilities* utilities, std::function<void(int)> onGo, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("navRail"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(0);
  _add = new AddButton(theme, AddButton::Form::small, this);
  column->addWidget(_add, 0, Qt::AlignHCenter);
  column->addSpacing(10);

  auto* scroll = _scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("navRail.scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Only the drawing of the bar is off; its range and value still drive the cues and showChosen().
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* list = new QWidget(scroll);
  auto* items = new QVBoxLayout(list);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(0);
  for (int i = 0; i < kSectionCount; ++i) {
    auto* item = new StackedNavItem(theme, list);
    item->setObjectName(QStringLiteral("rail.%1").arg(i));
    connect(item, &StackedNavItem::clicked, this, [onGo, i] { onGo(i); });
    items->addWidget(item);
    _items.append(item);
  }
  items->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  column->addSpacing(6);
  column->addWidget(utilities, 0, Qt::AlignHCenter);

  // Children of the rail and not of the scrolled list, so they stay put while the list moves. No
  // layout holds them; placeCues() sets their geometry.
  _above = new RailScrollCue(theme, RailScrollCue::End::top, this);
  _below = new RailScrollCue(theme, RailScrollCue::End::bottom, this);
  for (RailScrollCue* cue : {_above, _below}) {
    cue->hide();
    connect(cue, &RailScrollCue::clicked, this, [this, cue] { scrollTowards(cue); });
  }
  QScrollBar* bar = scroll->verticalScrollBar();
  // The range can change while the value stays the same, for example when the rail grows taller,
  // and that alone can decide whether the lower cue is needed.
  connect(bar, &QScrollBar::rangeChanged, this, [this] { placeCues(); });
  connect(bar, &QScrollBar::valueChanged, this, [this] { placeCues(); });
}

void NavRail::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showChosen();
  placeCues();
}

void NavRail::placeCues() {
  const QRect list = _scroll->geometry();
  const QScrollBar* bar = _scroll->verticalScrollBar();
  _above->setGeometry(list.left(), list.top(), list.width(), RailScrollCue::kHeight);
  // QRect::bottom() is the last row inside, hence the + 1: a list at top 50 with height 300 has
  // bottom 349, so the cue starts at 320 and ends flush with it.
  _below->setGeometry(list.left(), list.bottom() + 1 - RailScrollCue::kHeight, list.width(), RailScrollCue::kHeight);
  _above->setVisible(bar->value() > bar->minimum());
  _below->setVisible(bar->value() < bar->maximum());
  _above->raise();
  _below->raise();
}

void NavRail::scrollTowards(const RailScrollCue* cue) {
  // Most of a page, so the section the cue covered comes into full view.
  QScrollBar* bar = _scroll->verticalScrollBar();
  // A page of 400 gives a step of 340. On a very short list the difference could be zero or
  // negative, so the single step is the least; setValue() keeps the result within the range.
  const int step = std::max(bar->singleStep(), bar->pageStep() - 2 * RailScrollCue::kHeight);
  bar->setValue(bar->value() + (cue->end() == RailScrollCue::End::top ? -step : step));
}

void NavRail::apply(const QList<NavEntry>& entries) {
  for (const NavEntry& e : entries) {
    if (e.section < 0 || e.section >= _items.size()) continue;
    _items[e.section]->apply(e);
    // Replaced but not cleared: entries with none chosen leave the former item as the one kept in
    // view.
    if (e.chosen) _chosen = _items[e.section];
  }
  showChosen();
}

void NavRail::showChosen() {
  // The section shown is never the one hidden beyond the list's ends or under a cue.
  if (!_chosen) return;
  QScrollBar* bar = _scroll->verticalScrollBar();
  const int top = _chosen->y();
  const int bottom = top + _chosen->height();
  const int height = _scroll->viewport()->height();
  // Not laid out yet: a list this short would be scrolled for nothing.
  if (height < _chosen->height() + 2 * RailScrollCue::kHeight) return;
  // An item at 100 with the bar at 90 would lie under the upper cue, so the bar moves to 70 and
  // leaves 30 pixels above it. For the first item the target is negative and is held at the
  // minimum, where that cue is hidden.
  if (top < bar->value() + RailScrollCue::kHeight)
    bar->setValue(top - RailScrollCue::kHeight);
  else if (bottom > bar->value() + height - RailScrollCue::kHeight)
    bar->setValue(bottom - height + RailScrollCue::kHeight);
}

}  // namespace mp
