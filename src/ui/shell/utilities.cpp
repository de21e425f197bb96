/*
 * Builds a row or column of small buttons, with the orientation deciding direction, spacing and
 * stretch. The stop button is present only when the context has a voice service, and the bell only
 * shows while setBellCount() has a positive number. Clicks go to the onBell callback or to the
 * window shell, which is held by reference and must outlive these buttons.
 */
#include "ui/shell/utilities.h"

#include "core/ports/app_window_shell.h"
#include "ui/kit/pill.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/stop_talking_button.h"
#include "ui/voice_controls/voice_menu_button.h"

#include <QBoxLayout>
#include <QToolButton>

namespace mp {

namespace {
constexpr Argb kBadgeRed = 0xFFFF5C6C;
}

Utilities::Utilities(const ViewContext& context, AppWindowShell& shell, bool compact, Qt::Orientation orientation,
                     std::function<void()> onBell, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("utilities"));
  const Theme& theme = *context.theme;
  auto* box = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(orientation == Qt::Horizontal ? 0 : 4);
  // In a row each button gets an equal stretch and is centred in its share; in a column each keeps
  // its own height.
  auto add = [&](QWidget* w) {
    if (orientation == Qt::Horizontal) {
      box->addWidget(w, 1, Qt::AlignCenter);
    } else {
      box->addWidget(w, 0, Qt::AlignHCenter);
    }
  };
  if (context.services.voice) add(new StopTalkingButton(theme, *context.services.voice, compact, this));

  _bell = new QToolButton(this);
  _bell->setObjectName(QStringLiteral("alertsBell"));
  _bell->setToolTip(QStringLiteral("Alerts"));
  _bell->setIcon(materialIcon(QStringLiteral("notifications_active"), qcolor(theme.colors.text), 20));
  _bell->setIconSize(QSize(20, 20));
  _bell->setFixedSize(40, 36);
  _bell->setCursor(Qt::PointingHandCursor);
  connect(_bell, &QToolButton::clicked, this, [onBell = std::move(onBell)] { onBell(); });
  // A child of the bell, outside any layout: it hides and shows with the bell, and setBellCount()
  // has to size and place it.
  _badge = new Pill(theme, QString(), kBadgeRed, true, 10, _bell);
  _badge->setObjectName(QStringLiteral("alertsBell.badge"));
  // Lets a click on the badge reach the bell beneath it.
  _badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  add(_bell);
  _bell->hide();

  add(new VoiceMenuButton(context, 20, this));

  auto* back = new QToolButton(this);
  back->setObjectName(QStringLiteral("backToWidget"));
  back->setToolTip(QStringLiteral("Back to widget"));
  back->setIcon(materialIcon(QStringLiteral("widgets"), qcolor(theme.colors.muted), 20));
  back->setIconSize(QSize(20, 20));
  back->setFixedSize(36, 36);
  back->setCursor(Qt::PointingHandCursor);
  connect(back, &QToolButton::clicked, this, [&shell] { shell.enterWidget(); });
  add(back);
}

void Utilities::setBellCount(int count) {
  _bell->setVisible(count > 0);
  if (count <= 0) return;
  _badge->setText(QString::number(count));
  // Measured after the new text is set, since more digits need more room. A badge 16 wide on the
  // 40-pixel bell lands at x = 23, one pixel from the right edge.
  const QSize size = _badge->sizeHint();
  _badge->resize(size);
  _badge->move(_bell->width() - size.width() - 1, 1);
}

}  // namespace mp
