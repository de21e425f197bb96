#pragma once

#include "core/json/json.h"
#include "core/records/argb.h"

#include <QList>

namespace mp {

// One stroke of a note's sketch on a 1000 × 1000 canvas (x right, y down).
struct Stroke {
  // Points as one flat list x0, y0, x1, y1, …
  QList<double> p;
  Argb c = 0xffffffff;
  // Width in canvas units.
  double w = 3.0;

  // Every element of "p" must be a number.
  static Stroke fromJson(const Json& json);
  // Coordinates rounded to one decimal place, half away from zero; "w" as a real.
  // Lists the stored fields in order, for both the JSON tree and its compact text.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;

  bool operator==(const Stroke&) const = default;
};

}  // namespace mp
