#pragma once

#include "ui/theme/argb.h"

#include <QLinearGradient>
#include <QRectF>

namespace mp {

// The brand's violet the gradient runs towards.
constexpr Argb kBrandViolet = 0xFFB07CFF;

// From `c` at the top-left corner of `box` to `c` blended 55 % towards violet
// at its bottom-right corner.
QLinearGradient brandGradient(Argb c, const QRectF& box);

}  // namespace mp
