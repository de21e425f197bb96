#include "ui/power/power_countdown.h"

#include "core/ports/power_timer.h"
#include "core/time/clock.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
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
  row->setSpacing(8);
  _icon = new QLabel(this);
  _icon->setFixedSize(kCountdownIconSize, kCountdownIconSize);
  _text = new QLabel(this);
  _text->setObjectName(QStringLiteral("powerCountdownText"));
  _text->setTextFormat(Qt::PlainText);
  _text->setFont(themeFont(theme, theme.text.bodySmall.size, 600));
  _cancel = new QPushButton(QStringLiteral("Cancel"), this);
  _cancel->setObjectName(QStringLiteral("powerCountdownCancel"));
  _cancel->setProperty("kind", QStringLiteral("text"));
  _cancel->setCursor(Qt::PointingHandCursor);
  row->addWidget(_icon);
  row->addWidget(_text, 1);
  row->addWidget(_cancel);
  if (_timer) {
    // Queued: the timer may notify from inside this strip's own "Cancel".
    connect(_timer, &PowerTimer::changed, this, &PowerCountdown::refresh, Qt::QueuedConnection);
    connect(_cancel, &QPushButton::clicked, _timer, [timer = _timer] { timer->cancel(); });
  }
  refresh();
}

void PowerCountdown::refresh() {
  _shown = _timer ? powerCountdownSnapshot(*_timer, now()) : PowerCountdownSnapshot{};
  setVisible(_shown.visible);
  if (!_shown.visible) return;
  const QColor color = _shown.urgent ? QColor::fromRgba(kPowerCountdownRed) : qcolor(_theme.colors.primary);
  _icon->setPixmap(materialIcon(_shown.icon, color, kCountdownIconSize).pixmap(kCountdownIconSize, kCountdownIconSize));
  _text->setText(_shown.text);
  QPalette palette = _text->palette();
  palette.setColor(QPalette::WindowText, qcolor(_theme.colors.text));
  _text->setPalette(palette);
  update();
}

void PowerCountdown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = _shown.urgent ? QColor::fromRgba(kPowerCountdownRed) : qcolor(_theme.colors.primary);
  tint.setAlphaF(kCountdownTint);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawRoundedRect(QRectF(rect().marginsRemoved(_outer)), kCountdownRadius, kCountdownRadius);
}

}  // namespace mp
