#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace mp {

// Icons are Material icon names ("shopping_cart"), drawn from the Material
// Icons font through its ligatures.
QFont materialFont(double pixelSize);
void drawMaterialIcon(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
QIcon materialIcon(const QString& name, const QColor& color, int size = 22);

}  // namespace mp
