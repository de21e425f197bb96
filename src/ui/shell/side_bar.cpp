/*
 * Builds a fixed-width column of brand header, wide add button, scrolling section list and
 * utilities. Items are created in section order, so a section number is also an index into _items.
 * A click passes that number to onGo, and apply() brings the resulting state back to the items;
 * the bar itself does not remember which one is chosen.
 */
#include "ui/shell/side_bar.h"

#include "ui/kit/brand_mark.h"
#include "ui/kit/elided_label.h"
#include "ui/shell/add_button.h"
#include "ui/shell/sections.h"
#include "ui/shell/side_item.h"
#include "ui/shell/utilities.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mp {

SideBar::SideBar(const Theme& theme, Utilities* utilities, std::function<void(int)> onGo, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("sideBar"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 6, 12, 10);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(6, 0, 0, 0);
  header->setSpacing(10);
  header->addWidget(new BrandMark(theme, 30, this));
  auto* name = new ElidedLabel(QStringLiteral("Mirel Pindle"), this);
  name->setObjectName(QStringLiteral("sideBar.title"));
  name->setFont(themeFont(theme, 17, 800));
  name->setColor(qcolor(theme.colors.text));
  header->addWidget(name, 1);
  column->addLayout(header);
  column->addSpacing(16);

  _new = new AddButton(theme, AddButton::Form::wide, this);
  column->addWidget(_new);
  column->addSpacing(14);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("sideBar.scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The second selector reaches the list, a grandchild of the scroll area through its viewport;
  // the items lie deeper and are not matched.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* list = new QWidget(scroll);
  auto* items = new QVBoxLayout(list);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(2);
  for (int i = 0; i < kSectionCount; ++i) {
    if (gapBefore(i)) items->addSpacing(10);
    auto* item = new SideItem(theme, [onGo, i] { onGo(i); }, list);
    item->setObjectName(QStringLiteral("side.%1").arg(i));
    items->addWidget(item);
    _items.append(item);
  }
  items->addStretch(1);
  scroll->setWidget(list);
  // The only stretch in the column: the list takes the spare height and scrolls when short, while
  // the utilities stay at the bottom.
  column->addWidget(scroll, 1);
  column->addSpacing(6);
  // Made by the caller, but adding it to the layout makes it a child of this bar, which then
  // deletes it.
  column->addWidget(utilities);
}

// Entries with a section outside the list are skipped, and items without an entry keep their last
// state.
void SideBar::apply(const QList<NavEntry>& entries) {
  for (const NavEntry& e : entries)
    if (e.section >= 0 && e.section < _items.size()) _items[e.section]->apply(e);
}

}  // namespace mp
