#pragma once

#include "platform/displays/displays.h"

#include <stdexcept>

namespace mp::test {

// Displays as a test lays them out; `broken` makes every read fail.
class FakeDisplays final : public Displays {
 public:
  QList<DisplayReading> displays;
  QString primary;
  bool broken = false;

  QList<DisplayReading> all() override {
    if (broken) throw std::runtime_error("no displays");
    return displays;
  }
  QString primaryId() override {
    if (broken) throw std::runtime_error("no displays");
    return primary;
  }
};

}  // namespace mp::test
