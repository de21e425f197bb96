#pragma once

#include <QCoroTask>

namespace mp {

// Tells whether a full-screen application (a game) is in front.
class FullScreenTest {
 public:
  virtual ~FullScreenTest() = default;
  virtual QCoro::Task<bool> fullScreenInFront() = 0;
};

}  // namespace mp
