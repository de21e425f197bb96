#pragma once

#include "runner/channel.h"

namespace mp::runner {

// "request": the application asks to be started again after it ends (an
// installed update). Only a flag crosses: the executable decides what starts.
class RelaunchChannel final : public Channel {
 public:
  explicit RelaunchChannel(bool& requested) : _requested(requested) {}
  QCoro::Task<QVariant> invoke(QString method, QVariant args) override;

 private:
  bool& _requested;
};

}  // namespace mp::runner
