#pragma once

#include "core/records/argb.h"
#include "core/records/stroke.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>

namespace mp {

// The pen colours of the sketch pad's tool row, in order.
inline constexpr std::array<Argb, 7> kPenPalette{0xFFFFFFFF, 0xFF151823, 0xFF6C8CFF, 0xFF3DD68C,
                                                  0xFFFFB547, 0xFFFF5C6C, 0xFFB383FF};

// A pointer position on a pad of `pad` pixels as a point of the 1000 × 1000
// canvas; the axes stretch separately and nothing is clamped. None while the
// pad has no width or no height: stored points must stay finite numbers.
std::optional<QPointF> canvasPoint(QPointF pixel, QSizeF pad);

// The eraser at a canvas point: removes every stroke with a point strictly
// within 14 units on both axes (a square, not a circle). True when any went.
bool eraseAt(QList<Stroke>& strokes, QPointF at);

}  // namespace mp
