/*
 * Paints a fade and a round chevron button over one end of a list, mirrored by _end. Size and
 * place come from the owner, and the click is the base button's. The theme is kept by reference,
 * so it must outlive the cue.
 */
#include "ui/shell/rail_scroll_cue.h"

#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace mp {

namespace {
constexpr double kChevron = 22;
}  // namespace

RailScrollCue::RailScrollCue(const Theme& theme, End end, QWidget* parent)
    : QAbstractButton(parent), _theme(theme), _end(end) {
  setObjectName(end == End::top ? QStringLiteral("navRail.moreAbove") : QStringLiteral("navRail.moreBelow"));
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint on enter and leave, which the underMouse() colours in paintEvent() rely on.
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  setToolTip(end == End::top ? QStringLiteral("More sections above") : QStringLiteral("More sections below"));
  setAccessibleName(toolTip());
}

QSize RailScrollCue::sizeHint() const { return {72, kHeight}; }

void RailScrollCue::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors& c = _theme.colors;
  const QColor solid = qcolor(c.background);
  QColor clear = solid;
  clear.setAlpha(0);
  // Solid at the rail's edge, clear towards the list.
  const bool top = _end == End::top;
  // Runs from the outer edge inwards for both ends, so one set of stops serves both: at height 30
  // the first 16.5 pixels are solid.
  QLinearGradient fade(0, top ? 0 : height(), 0, top ? height() : 0);
  fade.setColorAt(0, solid);
  fade.setColorAt(0.55, solid);
  fade.setColorAt(1, clear);
  p.fillRect(rect(), fade);
  // A small round button, so the way on reads as something to press.
  const QRectF chevron((width() - kChevron) / 2, top ? 3 : height() - kChevron - 3, kChevron, kChevron);
  p.setPen(QPen(qcolor(c.hairline), 1));
  p.setBrush(qcolor(underMouse() ? c.surfaceHighest : c.surfaceHigh));
  // The 22-pixel square grows to a 24-pixel circle and shrinks to 18 for the icon, leaving a rim
  // around it.
  p.drawEllipse(chevron.adjusted(-1, -1, 1, 1));
  drawMaterialIcon(p, chevron.adjusted(2, 2, -2, -2), top ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                   qcolor(underMouse() ? c.text : c.muted));
}

}  // namespace mp
