#include "core/records/stroke.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"

#include <cmath>

namespace mp {

namespace {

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

Json Stroke::toJson() const {
  Json points = Json::array();
  points.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(p.size()));
  for (double v : p) points.push_back(roundToTenth(v));
  return JsonObjectWriter(3).add("p", std::move(points)).add("c", c).add("w", jsonReal(w)).take();
}

}  // namespace mp
