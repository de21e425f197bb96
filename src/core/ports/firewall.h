#pragma once

#include <QCoroTask>

namespace mp {

// The firewall rules that let phones on the local network reach the phone link
// (TCP 47821 and UDP 47822, from the local subnets only).
class Firewall {
 public:
  virtual ~Firewall() = default;
  // Whether the TCP rule lets phones in; false when that cannot be told.
  virtual QCoro::Task<bool> ruleExists() = 0;
  // Writes both rules with the user's consent; true when the tool did so.
  virtual QCoro::Task<bool> allow() = 0;
};

}  // namespace mp
