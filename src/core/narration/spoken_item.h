#pragma once

#include "core/time/time.h"

#include <QString>

namespace mp {

// One thing a spoken summary mentions at its time.
struct SpokenItem {
  Time at;
  QString text;
};

}  // namespace mp
