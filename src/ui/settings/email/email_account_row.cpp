/*
 * Shows one email account: an icon, the address over a status text, an on/off switch and a remove
 * button. setLine brings in what to show, while the switch and the button report to the callbacks
 * given to the constructor. The row doesn't change or remove the account itself, so what the owner
 * decides shows up with the next setLine.
 */
#include "ui/settings/email/email_account_row.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/switch_tile.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

EmailAccountRow::EmailAccountRow(const Theme& theme, std::function<void(bool on)> onSwitch,
                                 std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), _theme(theme) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 10, 8, 10);
  line->setSpacing(12);
  auto* icon = new QLabel(this);
  icon->setPixmap(materialIcon(QStringLiteral("mail"), qcolor(theme.colors.muted), 22).pixmap(22, 22));
  icon->setFixedSize(22, 22);
  line->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _address = new ElidedLabel({}, this);
  _address->setObjectName(QStringLiteral("address"));
  _address->setColor(qcolor(theme.colors.text));
  _address->setFont(themeFont(theme, theme.text.bodyLarge.size, 600));
  _subtitle = new QLabel(this);
  _subtitle->setObjectName(QStringLiteral("lastCheck"));
  _subtitle->setTextFormat(Qt::PlainText);
  _subtitle->setWordWrap(true);
  _subtitle->setFont(themeFont(theme, theme.text.bodySmall.size, 400));
  texts->addWidget(_address);
  texts->addWidget(_subtitle);
  line->addLayout(texts, 1);
  _switch = new ToggleSwitch(theme, this);
  _switch->setObjectName(QStringLiteral("enabled"));
  _switch->setCheckable(true);
  // clicked follows a user's action and not setChecked, so a refresh can't reach this callback.
  // The switch has already flipped when it runs.
  connect(_switch, &ToggleSwitch::clicked, this, [onSwitch = std::move(onSwitch)](bool on) { onSwitch(on); });
  line->addWidget(_switch);
  _remove = new QToolButton(this);
  _remove->setObjectName(QStringLiteral("remove"));
  _remove->setAutoRaise(true);
  _remove->setIcon(materialIcon(QStringLiteral("delete"), qcolor(theme.colors.muted), 20));
  _remove->setIconSize(QSize(20, 20));
  _remove->setToolTip(QStringLiteral("Remove"));
  connect(_remove, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
  line->addWidget(_remove);
}

void EmailAccountRow::setLine(const EmailAccountLine& line) {
  _address->setText(line.address);
  _switch->setAccessibleName(line.address);
  // The button shows only an icon, so the address tells a screen reader which account it would
  // remove.
  _remove->setAccessibleName(QStringLiteral("Remove ") + line.address);
  _subtitle->setText(line.subtitle);
  // Setting a style sheet makes Qt restyle the label, so it is done only when the failing state
  // changes, not at each refresh.
  if (_failing != line.failing) {
    _failing = line.failing;
    _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(line.failing ? kEmailErrorColor : _theme.colors.muted)));
  }
  if (_switch->isChecked() != line.enabled) {
    // Silences toggled, which setChecked does emit, until the end of this block.
    const QSignalBlocker block(_switch);
    _switch->setChecked(line.enabled);
  }
}

}  // namespace mp
