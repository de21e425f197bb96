/*
 * Answers from the test's flags and counts calls; a held request waits on a signal.
 */
#include "support/fakes/fake_firewall.h"

#include <QCoroSignal>
#include <QPointer>

namespace mp::test {

QCoro::Task<bool> FakeFirewall::ruleExists() {
  ++checks;
  co_return readable && rules;
}

QCoro::Task<bool> FakeFirewall::allow() {
  ++fixes;
  if (_held) {
    QPointer<FakeFirewall> self(this);
    ++waiting;
    co_await qCoro(this, &FakeFirewall::released);
    // The object may be gone on resuming, so this precedes any member access.
    if (!self) co_return false;
    --waiting;
  }
  if (consent) rules = true;
  co_return consent;
}

void FakeFirewall::release() {
  _held = false;
  emit released();
}

}  // namespace mp::test
