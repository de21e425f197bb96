/*
 * Builds a fixed-width tappable tile in one go: an icon box above an elided label, with a count
 * pill laid over the icon. The column layout places the box and the label, while the icon and the
 * pill inside the box are moved to fixed positions by hand. Nothing here changes the tile after
 * construction.
 */
#include "ui/kit/grid_shortcut.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/pill.h"
#include "ui/kit/soft_icon.h"
#include "ui/theme/theme_style.h"

#include <QVBoxLayout>

namespace mp {

namespace {
constexpr Argb kBadgeRed = 0xFFFF5C6C;
constexpr int kIcon = 52;
}  // namespace

GridShortcut::GridShortcut(const Theme& theme, const QString& icon, const QString& label, std::function<void()> onTap,
                           std::optional<Argb> color, int count, QWidget* parent)
    : Tappable(std::move(onTap), parent) {
  setLook(0, 0, 16, withOpacity(theme.colors.text, 0.05));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 10, 6, 8);
  column->setSpacing(8);
  // Room above and to the right of the icon for the badge to overhang.
  auto* iconBox = new QWidget(this);
  iconBox->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The box is 64 by 58: an icon of 52 at (6, 6) leaves 6 free on the left, top and right, and
  // none below.
  iconBox->setFixedSize(kIcon + 12, kIcon + 6);
  auto* soft = new SoftIcon(icon, color.value_or(theme.colors.primary), kIcon, iconBox);
  soft->move(6, 6);
  if (count >= 1) {
    _badge = new Pill(theme, QString::number(count), kBadgeRed, /*solid=*/true, 11, iconBox);
    _badge->setObjectName(QStringLiteral("grid.badge"));
    _badge->resize(_badge->sizeHint());
    // Aligned to the right edge, so a longer number grows leftwards over the icon. No layout sizes
    // the pill, so the resize has to come first.
    _badge->move(iconBox->width() - _badge->width(), 0);
  }
  column->addWidget(iconBox, 0, Qt::AlignHCenter);
  auto* text = new ElidedLabel(label, this);
  text->setObjectName(QStringLiteral("grid.label"));
  text->setFont(themeFont(theme, 12.5, 600));
  text->setColor(qcolor(theme.colors.text));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  setFixedWidth(96);
}

}  // namespace mp
