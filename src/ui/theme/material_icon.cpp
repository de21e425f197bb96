/*
 * Draws icons as text: the name is written in the icon font, whose ligatures turn it into a
 * symbol.
 */
#include "ui/theme/material_icon.h"

#include "ui/theme/icon_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

namespace mp {

bool loadIconFont() {
  // A fresh desktop may lack the font: without it every icon shows as its cut name.
  static const bool loaded = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")) >= 0;
  return loaded;
}

QFont materialFont(double pixelSize) {
  loadIconFont();
  QFont f(QStringLiteral("Material Icons"));
  // Qt rejects a pixel size of 0 or less.
  f.setPixelSize(std::max(1, qRound(pixelSize)));
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

void drawMaterialIcon(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
  painter.save();
  painter.setFont(materialFont(std::min(box.width(), box.height())));
  painter.setPen(color);
  painter.drawText(box, Qt::AlignCenter, name);
  painter.restore();
}

QIcon materialIcon(const QString& name, const QColor& color, int size) {
  const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  // Allocated in device pixels but drawn in logical ones: size 22 at a ratio of 2 gives 44 by 44
  // pixels.
  QPixmap pixmap(QSize(size, size) * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawMaterialIcon(p, QRectF(0, 0, size, size), name, color);
  p.end();
  return QIcon(pixmap);
}

}  // namespace mp
