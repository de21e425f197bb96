/*
 * Paints the pending power action as a tinted strip, with a real button only for "Cancel". Each
 * notification of the timer runs refresh(), which compares a new snapshot with the one on screen
 * and repaints nothing, the words alone or the whole strip. The area helpers serve both refresh()
 * and paintEvent(), so the part marked for repainting matches where the words are drawn.
 */
#include "ui/power/power_countdown.h"

#include "core/ports/power_timer.h"
#include "core/time/clock.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/material_icon.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace mp {

namespace {
constexpr int kCountdownIconSize = 18;
constexpr double kCountdownRadius = 10;
// Opacity of the background, which uses the same colour as the icon.
constexpr double kCountdownTint = 0.14;
}  // namespace

PowerCountdown::PowerCountdown(const Theme& theme, PowerTimer* timer, QMargins outer, QWidget* parent)
    : QWidget(parent), _theme(theme), _timer(timer), _outer(outer) {
  setObjectName(QStringLiteral("powerCountdown"));
  auto* row = new QHBoxLayout(this);
  // The outer room is added to the layout's margins here and taken off again in stripArea(), so
  // the button and the painted parts agree on where the strip lies.
  row->setContentsMargins(QMargins(12, 4, 4, 4) + outer);
  _font = themeFont(theme, theme.text.bodySmall.size, 600);
  row->setSpacing(8);
  _cancel = new QPushButton(QStringLiteral("Cancel"), this);
  _cancel->setObjectName(QStringLiteral("powerCountdownCancel"));
  _cancel->setProperty("kind", QStringLiteral("text"));
  _cancel->setCursor(Qt::PointingHandCursor);
  // Pushes the button to the right and leaves the space before it for the painted icon and words.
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
  const bool sameLook = next.visible == _shown.visible && next.urgent == _shown.urgent && next.icon == _shown.icon;
  const bool sameText = next.text == _shown.text;
  // _painted is false on the first call, so that one always takes the full path below and sets the
  // visibility.
  if (sameLook && sameText && _painted) return;
  // Stores the new snapshot and keeps the old words, whose width is needed to erase them.
  const QString before = std::exchange(_shown, std::move(next)).text;
  setAccessibleName(_shown.text);
  if (sameLook && _painted) {
    // Only the time left moved: repaint the words alone, not the strip's tint,
    // its button or the window under it.
    update(changedTextArea(before));
    return;
  }
  _painted = true;
  setVisible(_shown.visible);
  update();
}

QRect PowerCountdown::stripArea() const { return rect().marginsRemoved(_outer); }

QRect PowerCountdown::iconArea() const {
  const QRect strip = stripArea();
  // In a strip 40 high from y 0 the centre is 19, so the icon starts at 10 and covers rows 10 to
  // 27.
  return {strip.left() + 12, strip.center().y() - kCountdownIconSize / 2, kCountdownIconSize, kCountdownIconSize};
}

QRect PowerCountdown::textArea() const {
  const QRect strip = stripArea();
  // right() is the last pixel inside the icon, so adding 9 leaves a gap of 8: with the strip at x
  // 0 the icon ends at 29 and the words start at 38.
  const int left = iconArea().right() + 9;
  return {left, strip.top(), _cancel->geometry().left() - 8 - left, strip.height()};
}

QString PowerCountdown::fittedText(const QString& text) const {
  return QFontMetrics(_font).elidedText(text, Qt::ElideRight, textArea().width());
}

QRect PowerCountdown::changedTextArea(const QString& before) const {
  // Left-aligned, so both texts start at the same place; a few pixels more
  // for antialiasing past a glyph's advance.
  constexpr int kGlyphOverhang = 3;
  const QFontMetrics metrics(_font);
  const QRect area = textArea();
  // Both texts are measured as painted, after eliding. Going from 120 to 112 pixels still repaints
  // 123, or the tail of the old words would remain.
  const int wider = std::max(metrics.horizontalAdvance(fittedText(before)),
                             metrics.horizontalAdvance(fittedText(_shown.text)));
  return QRect(area.left(), area.top(), std::min(wider + kGlyphOverhang, area.width()), area.height());
}

void PowerCountdown::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = _shown.urgent ? QColor::fromRgba(kPowerCountdownRed) : qcolor(_theme.colors.primary);
  QColor tint = color;
  tint.setAlphaF(kCountdownTint);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  // Drawn on every paint: when only the words are updated, Qt clips to that area, and the tint
  // under them has to be laid again.
  painter.drawRoundedRect(QRectF(stripArea()), kCountdownRadius, kCountdownRadius);
  const QRect icon = iconArea();
  // Skipped when the icon lies outside the area being repainted, as in a words-only update.
  if (event->rect().intersects(icon)) drawMaterialIcon(painter, QRectF(icon), _shown.icon, color);
  painter.setFont(_font);
  painter.setPen(qcolor(_theme.colors.text));
  painter.drawText(textArea(), Qt::AlignVCenter | Qt::AlignLeft, fittedText(_shown.text));
}

}  // namespace mp
