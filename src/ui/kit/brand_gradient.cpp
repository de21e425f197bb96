/*
 * Builds a two-colour gradient along a box's diagonal, in the same coordinates as the box passed
 * in.
 */
#include "ui/kit/brand_gradient.h"

#include <QColor>

namespace mp {

QLinearGradient brandGradient(Argb c, const QRectF& box) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, QColor::fromRgba(c));
  g.setColorAt(1, QColor::fromRgba(mix(c, kBrandViolet, 0.55)));
  return g;
}

}  // namespace mp
