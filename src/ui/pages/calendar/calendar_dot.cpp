/*
 * Paints an antialiased disc at twice the pixel density, inset by half a unit so its soft edge is
 * not clipped, and returns it as an icon.
 */
#include "ui/pages/calendar/calendar_dot.h"

#include "ui/theme/theme_style.h"

#include <QPainter>
#include <QPixmap>

namespace mp {

QIcon calendarDotIcon(Argb color, int size) {
  QPixmap dot(size * 2, size * 2);
  dot.setDevicePixelRatio(2);
  dot.fill(Qt::transparent);
  QPainter p(&dot);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(qcolor(color));
  p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
  return QIcon(dot);
}

}  // namespace mp
