#pragma once

#include "core/ports/firewall.h"

#include <QObject>

namespace mp::test {

// Firewall rules kept in memory; `ruleExists` counts the checks. `allow` answers `consent` (true: the rules
// exist from then on); `hold` keeps every `allow` waiting until `release`.
class FakeFirewall : public QObject, public Firewall {
  Q_OBJECT
 public:
  QCoro::Task<bool> ruleExists() override;
  QCoro::Task<bool> allow() override;

  void hold() { _held = true; }
  void release();

  bool rules = false;
  // False: the rules cannot be read without privileges (an enabled ufw).
  bool readable = true;
  bool consent = true;
  int checks = 0;
  int fixes = 0;
  int waiting = 0;

 signals:
  void released();

 private:
  bool _held = false;
};

}  // namespace mp::test
