/*
 * Holds smaller parts of the devices page: a colour lookup for tones, a panel for this device and
 * a row for a recent command. Both widgets lay out their parts in the constructor and get their
 * texts later, through setValues or setRow. The panel reports clicks and switch changes through
 * two callbacks, while the row only displays and takes the colour of its second line from
 * recentToneColor.
 */
#include "ui/pages/devices/devices_page_parts.h"

#include "ui/kit/clamped_text.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/switch_tile.h"
#include "ui/kit/kind_button.h"
#include "ui/pages/devices/devices_colors.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

// Amber, for example, gives 0xFFA8650A when the theme's background is light and 0xFFFFB547
// otherwise. The muted tone leaves the switch and takes the theme's own muted colour, which needs
// no second shade here.
Argb recentToneColor(RecentTone tone, const Theme& theme) {
  // On a light page the bright state colours are too pale to read as text: darker shades of them.
  const bool light = isLight(theme.colors.background);
  switch (tone) {
    case RecentTone::green: return light ? kDevicesGreenOnLight : kDevicesGreen;
    case RecentTone::amber: return light ? kDevicesAmberOnLight : kDevicesAmber;
    case RecentTone::red: return light ? kDevicesRedOnLight : kDevicesRed;
    case RecentTone::muted: break;
  }
  return theme.colors.muted;
}

// Both callbacks are moved into the handlers and called without a check, so neither may be empty.
ThisDevicePanel::ThisDevicePanel(const Theme& theme, std::function<void()> rename, std::function<void(bool)> allow,
                                 QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("thisDevice"));
  setProperty("card", true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 10, 8, 10);
  column->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  auto* icon = new QLabel(this);
  icon->setPixmap(materialIcon(QStringLiteral("computer"), qcolor(theme.colors.primary), 22).pixmap(22, 22));
  _name = new ElidedLabel(QString(), this);
  _name->setObjectName(QStringLiteral("thisName"));
  _name->setFont(themeFont(theme, 14.5, 650));
  QPushButton* renameButton =
      makeKindButton(theme, QStringLiteral("rename"), QStringLiteral("Rename"), QStringLiteral("text"), {}, this);
  head->addWidget(icon);
  head->addWidget(_name, 1);
  head->addWidget(renameButton);
  column->addLayout(head);
  _allow = new SwitchTile(theme, this);
  _allow->setObjectName(QStringLiteral("remoteAllow"));
  // Together with the panel's right margin of 8 px this makes 16 px, the same as on the left,
  // while the Rename button stays 8 px from the edge.
  _allow->setContentsMargins(0, 0, 8, 0);
  column->addWidget(_allow);
  connect(renameButton, &QPushButton::clicked, this, [rename = std::move(rename)] { rename(); });
  connect(_allow, &SwitchTile::toggled, this, [allow = std::move(allow)](bool on) { allow(on); });
}

// Expects the bare device name, since the prefix is added here.
void ThisDevicePanel::setValues(const QString& name, bool allow) {
  _name->setText(QStringLiteral("This device: ") + name);
  _allow->setValues(QStringLiteral("Let my other devices control this one"),
                    QStringLiteral("Shut down, restart, sleep, lock or message it from your phone."), allow);
}

RecentCommandRow::RecentCommandRow(const Theme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(12);
  _icon = new QLabel(this);
  _icon->setFixedSize(20, 20);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _title = new ClampedText(2, this);
  _title->setObjectName(QStringLiteral("recentTitle"));
  _title->setFont(themeFont(theme, 14, 500));
  _line = new QLabel(this);
  _line->setObjectName(QStringLiteral("recentLine"));
  _line->setTextFormat(Qt::PlainText);
  _line->setWordWrap(true);
  _line->setFont(themeFont(theme, theme.text.bodySmall.size, 500));
  texts->addWidget(_title);
  texts->addWidget(_line);
  // Top alignment keeps the icon beside the title when the texts wrap and the row grows taller.
  row->addWidget(_icon, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
}

// Skips a row equal to the one shown, but draws the first in any case, as it could equal the
// default _row.
void RecentCommandRow::setRow(const RecentRowSnapshot& row) {
  if (_drawn && row == _row) return;
  // The pixmap is made again only for another icon name; a change of text or tone alone keeps it.
  if (!_drawn || row.icon != _row.icon)
    _icon->setPixmap(materialIcon(row.icon, qcolor(_theme.colors.muted), 20).pixmap(20, 20));
  _title->setText(row.title);
  setPlainText(_line, row.line);
  _line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(recentToneColor(row.tone, _theme))));
  // Stored last, because the icon check above needs the row drawn before.
  _row = row;
  _drawn = true;
}

}  // namespace mp
