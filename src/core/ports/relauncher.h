#pragma once

#include <QCoroTask>

namespace mp {

// Asks the executable to start the program again once this run has ended.
class Relauncher {
 public:
  virtual ~Relauncher() = default;
  virtual QCoro::Task<> requestRelaunch() = 0;
};

}  // namespace mp
