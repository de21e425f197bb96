/*
 * Paints one navigation entry by hand: a rounded indicator, an icon centred on it and, if the
 * entry asks for it, a title below. apply() stores the entry and requests a repaint, and
 * paintEvent() works out the whole layout from the current size and that stored entry. No child
 * widgets or layout are involved.
 */
#include "ui/shell/stacked_nav_item.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QPainter>
#include <QPainterPath>

namespace mp {

namespace {
constexpr double kIndicatorWidth = 56;
constexpr double kIndicatorHeight = 30;
constexpr double kIconSize = 24;
}  // namespace

StackedNavItem::StackedNavItem(const Theme& theme, QWidget* parent) : QAbstractButton(parent), _theme(theme) {
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint when the mouse enters or leaves, which keeps the underMouse() test in
  // paintEvent() current.
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StackedNavItem::apply(const NavEntry& entry) {
  _entry = entry;
  setText(entry.title);
  // With the title hidden, the tooltip is where the user can still read it.
  setToolTip(entry.showTitle ? QString() : entry.title);
  update();
}

QSize StackedNavItem::sizeHint() const { return {72, 56}; }

void StackedNavItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors& c = _theme.colors;
  const double w = width();
  // The 20 pixels are the title's share: at a height of 56 the indicator starts at 3 with a title
  // and at 13 without.
  const double top = _entry.showTitle ? (height() - kIndicatorHeight - 20) / 2 : (height() - kIndicatorHeight) / 2;
  const QRectF indicator((w - kIndicatorWidth) / 2, top, kIndicatorWidth, kIndicatorHeight);
  QPainterPath pill;
  pill.addRoundedRect(indicator, kIndicatorHeight / 2, kIndicatorHeight / 2);
  if (_entry.chosen)
    p.fillPath(pill, qcolor(withOpacity(c.primary, 0.18)));
  else if (underMouse())
    p.fillPath(pill, qcolor(withOpacity(c.text, 0.06)));
  const QColor ink = qcolor(_entry.chosen ? c.primary : c.muted);
  drawMaterialIcon(p,
                   QRectF(indicator.center().x() - kIconSize / 2, indicator.center().y() - kIconSize / 2, kIconSize,
                          kIconSize),
                   _entry.icon, ink);
  if (!_entry.showTitle) return;
  p.setFont(themeFont(_theme, 11.5, _entry.chosen ? 700 : 500));
  p.setPen(qcolor(_entry.chosen ? c.text : c.muted));
  // With the indicator ending at 33, the title line runs from 36 to 53, inside a height of 56.
  const QRectF line(2, indicator.bottom() + 3, w - 4, 17);
  p.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
             p.fontMetrics().elidedText(_entry.title, Qt::ElideRight, static_cast<int>(line.width())));
}

}  // namespace mp
