/*
 * Shows one navigation row, 42 pixels high: an icon, a title that takes the spare width, and a
 * pill that exists only while the count is above 0. The constructor leaves icon and title empty,
 * and apply() fills them from a NavEntry. It redoes icon, title and background together when the
 * chosen state, icon name or title differs, and handles the count separately.
 */
#include "ui/shell/side_item.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/pill.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace mp {

SideItem::SideItem(const Theme& theme, std::function<void()> onTap, QWidget* parent)
    : Tappable(std::move(onTap), parent), _theme(theme) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 10, 0);
  row->setSpacing(12);
  _icon = new QLabel(this);
  _icon->setFixedSize(22, 22);
  row->addWidget(_icon);
  _title = new ElidedLabel(QString(), this);
  _title->setObjectName(QStringLiteral("side.title"));
  row->addWidget(_title, 1);
  setFixedHeight(42);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SideItem::title() const { return _title->text(); }

void SideItem::apply(const NavEntry& entry) {
  const ThemeColors& c = _theme.colors;
  if (entry.chosen != _chosen || entry.icon != _iconName || _title->text() != entry.title) {
    _chosen = entry.chosen;
    _iconName = entry.icon;
    _icon->setPixmap(materialIcon(entry.icon, qcolor(_chosen ? c.primary : c.muted), 22).pixmap(22, 22));
    _title->setText(entry.title);
    _title->setFont(themeFont(_theme, 14.5, _chosen ? 700 : 500));
    _title->setColor(qcolor(_chosen ? c.text : mix(c.text, c.muted, 0.35)));
    setLook(_chosen ? withOpacity(c.primary, 0.13) : 0, 0, _theme.measures.listTileRadius,
            withOpacity(c.text, 0.05));
  }
  // _count starts at -1, so a first entry with a count of 0 still gets past this test and is
  // stored.
  if (entry.count == _count) return;
  _count = entry.count;
  if (_count <= 0) {
    delete _pill;
    _pill = nullptr;
    return;
  }
  // Going from 0 to 3 creates the pill; going from 3 to 4 only rewrites its number.
  if (!_pill) {
    _pill = new Pill(_theme, QString(), c.primary, false, 11.5, this);
    _pill->setObjectName(QStringLiteral("side.count"));
    static_cast<QHBoxLayout*>(layout())->addWidget(_pill);
  }
  _pill->setText(QString::number(_count));
}

}  // namespace mp
