/*
 * Lays out the whole chip in its constructor, on top of Tappable, which receives the tap handler.
 * The icon and the pill share one tint, while the label keeps the theme's text colour. The count
 * is read only here, so showing another one through this class takes a new chip.
 */
#include "ui/kit/shortcut_chip.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/pill.h"
#include "ui/kit/soft_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>

namespace mp {

ShortcutChip::ShortcutChip(const Theme& theme, const QString& icon, const QString& label, std::function<void()> onTap,
                           int count, std::optional<Argb> color, QWidget* parent)
    : Tappable(std::move(onTap), parent) {
  const Argb tint = color.value_or(theme.colors.primary);
  setLook(theme.colors.surface, theme.colors.hairline, 14, withOpacity(theme.colors.text, 0.05));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 14, 8);
  row->setSpacing(10);
  row->addWidget(new SoftIcon(icon, tint, 30, this));
  auto* text = new ElidedLabel(label, this);
  text->setObjectName(QStringLiteral("chip.label"));
  text->setFont(themeFont(theme, 13.5, 600));
  text->setColor(qcolor(theme.colors.text));
  // The label takes the spare width, which keeps the pill at the right end.
  row->addWidget(text, 1);
  if (count > 0) {
    _pill = new Pill(theme, QString::number(count), tint, /*solid=*/true, 11, this);
    _pill->setObjectName(QStringLiteral("chip.count"));
    row->addWidget(_pill);
  }
  // The height stays at what the layout asks for; only the width may stretch or shrink.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

}  // namespace mp
