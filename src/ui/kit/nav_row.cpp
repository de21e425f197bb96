/*
 * Builds a tappable row once and then changes only what depends on selection. The constructor lays
 * out the icon, texts and optional chevron, and leaves the fill, icon colour and title font to
 * setSelected. Those are worked out again at each change, which is why the row keeps the theme,
 * the colour and the compact flag.
 */
#include "ui/kit/nav_row.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/soft_icon.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mp {

NavRow::NavRow(const Theme& theme, const QString& icon, const QString& title, const QString& subtitle,
               std::optional<Argb> color, std::function<void()> onTap, bool selected, bool compact, QWidget* parent)
    : Tappable(std::move(onTap), parent), _theme(theme), _color(color), _compact(compact) {
  // A screen reader names the row by what it reads.
  setAccessibleName(title);
  if (!subtitle.isEmpty()) setAccessibleDescription(subtitle);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(compact ? QMargins(8, 6, 8, 6) : QMargins(12, 10, 12, 10));
  row->setSpacing(compact ? 10 : 14);
  // Muted only until setSelected, at the end of the constructor, gives the icon its colour.
  _icon = new SoftIcon(icon, theme.colors.muted, compact ? 30 : 38, this);
  row->addWidget(_icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  _title = new ElidedLabel(title, this);
  _title->setObjectName(QStringLiteral("row.title"));
  _title->setColor(qcolor(theme.colors.text));
  texts->addWidget(_title);
  if (!subtitle.isEmpty()) {
    auto* sub = new ElidedLabel(subtitle, this);
    sub->setObjectName(QStringLiteral("row.subtitle"));
    sub->setFont(themeFont(theme, 12.5, 400));
    sub->setColor(qcolor(theme.colors.muted));
    texts->addWidget(sub);
  }
  // The stretch gives the texts the spare width and so keeps the chevron at the right edge.
  row->addLayout(texts, 1);
  if (!compact) {
    auto* chevron = new QLabel(this);
    chevron->setObjectName(QStringLiteral("row.chevron"));
    chevron->setPixmap(materialIcon(QStringLiteral("chevron_right"), qcolor(theme.colors.muted), 20).pixmap(20, 20));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  _selected = !selected;  // so that setSelected applies the look
  setSelected(selected);
}

void NavRow::setSelected(bool selected) {
  // An unchanged flag ends here, so repeated calls cost no restyling.
  if (selected == _selected) return;
  _selected = selected;
  const ThemeColors& c = _theme.colors;
  setLook(selected ? withOpacity(c.primary, 0.13) : 0, 0, _theme.measures.listTileRadius, withOpacity(c.text, 0.05));
  // A colour given at construction wins in both states; only a row without one turns primary when
  // selected and muted when not.
  _icon->setColor(_color ? *_color : selected ? c.primary : c.muted);
  _title->setFont(themeFont(_theme, _compact ? 13.5 : 15, selected ? 700 : 600));
}

}  // namespace mp
