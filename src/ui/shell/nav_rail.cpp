#include "ui/shell/nav_rail.h"

#include "ui/shell/add_button.h"
#include "ui/shell/sections.h"
#include "ui/shell/stacked_nav_item.h"
#include "ui/shell/utilities.h"

#include <QScrollArea>
#include <QVBoxLayout>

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

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("navRail.scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
}

void NavRail::apply(const QList<NavEntry>& entries) {
  for (const NavEntry& e : entries)
    if (e.section >= 0 && e.section < _items.size()) _items[e.section]->apply(e);
}

}  // namespace mp
