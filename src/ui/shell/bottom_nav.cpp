/*
 * Lays out five equally wide items and reports clicks through one callback. The items are fixed at
 * construction; apply only refreshes their content, matching entries to items by position.
 */
#include "ui/shell/bottom_nav.h"

#include "ui/shell/stacked_nav_item.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mp {

BottomNav::BottomNav(const Theme& theme, std::function<void(int)> onChoose, QWidget* parent)
    : QWidget(parent), _theme(theme) {
  setObjectName(QStringLiteral("bottomNav"));
  setFixedHeight(static_cast<int>(theme.measures.navigationBarHeight));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 5, 4, 3);
  row->setSpacing(0);
  for (int i = 0; i < 5; ++i) {
    auto* item = new StackedNavItem(theme, this);
    // Items 0 to 3 pass their own index as the section number, so the first four sections must
    // keep those numbers; item 4 passes -1.
    const int section = i < 4 ? i : -1;
    item->setObjectName(i < 4 ? QStringLiteral("bottom.%1").arg(i) : QStringLiteral("bottom.more"));
    connect(item, &StackedNavItem::clicked, this, [onChoose, section] { onChoose(section); });
    row->addWidget(item, 1);
    _items.append(item);
  }
}

void BottomNav::apply(const QList<NavEntry>& entries) {
  // Stops at the shorter list, so surplus entries are ignored.
  for (int i = 0; i < entries.size() && i < _items.size(); ++i) _items[i]->apply(entries[i]);
}

void BottomNav::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), qcolor(_theme.colors.surface));
  p.fillRect(QRect(0, 0, width(), 1), qcolor(_theme.colors.hairline));
}

}  // namespace mp
