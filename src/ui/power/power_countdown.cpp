#include "ui/power/power_countdown.h"

#include "core/ports/power_timer.h"
#include "core/time/clock.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/material_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace mp {

namespace {
constexpr int kCountdownIconSize = 18;
constexpr double kCountdownRadius = 10;
constexpr double kCountdownTint = 0.14;
}  // namespace

PowerCountdown::PowerCountdown(const Theme& theme, PowerTimer* timer, QMargins outer, QWidget* parent)
    : QWidget(parent), _theme(theme), _timer(timer), _outer(outer) {
  setObjectName(QStringLiteral("powerCountdown"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(QMargins(12, 4, 4, 4) + outer);
  _font = themeFont(theme, theme.text.bodySmall.size, 600);
  row->setSpacing(8);
  _cancel = new QPushButton(QStringLiteral("Cancel"), this);
  _cancel->setObjectName(QStringLiteral("powerCountdownCancel"));
  _cancel->setProperty("kind", QStringLiteral("text"));
  _cancel->setCursor(Qt::PointingHandCursor);
  row->addStretch(1);
  row->addWidget(_cancel);
  if (_timer) {
    // Queued: the timer may notify from inside this strip's own "Cancel".
    connect(_timer, &PowerTimer::changed, this, &PowerCountdown::refresh, Qt::QueuedConnection);
    connect(_cancel, &QPushButton::clicked, _timer, [timer = _timer] { timer->cancel(); });
  }
  refresh();
}

void PowerCountdown::refresh() {
  PowerCountdownSnapshot next = _timer ? powerCountdownSnapshot(*_timer, now()) : PowerCountdownSnapshot{};
  const bool same = next.visible == _shown.visible && next.text == _shown.text && next.urgent == _shown.urgent &&
                    next.icon == _shown.icon;
  _shown = std::move(next);
  if (same && _painted) return;
  _painted = true;
  setVisible(_shown.visible);
  setAccessibleName(_shown.text);
  update();
}

void PowerCountdown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = _shown.urgent ? QColor::fromRgba(kPowerCountdownRed) : qcolor(_theme.colors.primary);
  QColor tint = color;
  tint.setAlphaF(kCountdownTint);
  const QRect strip = rect().marginsRemoved(_outer);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawRoundedRect(QRectF(strip), kCountdownRadius, kCountdownRadius);
  const QRect icon(strip.left() + 12, strip.center().y() - kCountdownIconSize / 2, kCountdownIconSize, kCountdownIconSize);
  drawMaterialIcon(painter, QRectF(icon), _shown.icon, color);
  painter.setFont(_font);
  painter.setPen(qcolor(_theme.colors.text));
  const QRect text(icon.right() + 9, strip.top(), _cancel->geometry().left() - icon.right() - 17, strip.height());
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(_font).elidedText(_shown.text, Qt::ElideRight, text.width()));
}

}  // namespace mp
