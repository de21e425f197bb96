/*
 * Reads a stroke and lists its fields for writing. Coordinates are rounded on writing only, so a
 * stroke in memory can differ from the same stroke read back.
 */
#include "core/records/stroke.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"

#include <cmath>

namespace mp {

namespace {

// 12.34 becomes 12.3; -0.04 rounds to -0.0 and ends as 0.0.
double roundToTenth(double v) {
  // std::round goes half away from zero; adding 0.0 turns a rounded -0.0 into 0.0.
  return std::round(v * 10.0) / 10.0 + 0.0;
}

}  // namespace

Stroke Stroke::fromJson(const Json& json) {
  requireObject(json, "stroke");
  const Json& points = readList(json, "p");
  Stroke stroke{.p = {}, .c = readArgb(json, "c", 0xffffffff), .w = readReal(json, "w", 3.0)};
  stroke.p.reserve(static_cast<qsizetype>(points.size()));
  for (const Json& v : points) stroke.p.append(realValue(v, "p"));
  return stroke;
}

template <class Fields>
void Stroke::writeFields(Fields& fields) const {
  // Rounds into a new list, leaving p as it is; w is passed on unrounded.
  QList<double> rounded;
  rounded.reserve(p.size());
  for (double v : p) rounded.append(roundToTenth(v));
  fields.field("p", rounded).field("c", c).field("w", w);
}

template void Stroke::writeFields(JsonObjectWriter&) const;
template void Stroke::writeFields(CompactObjectWriter&) const;

Json Stroke::toJson() const { return jsonObjectOf(*this, 3); }

}  // namespace mp
