#pragma once

#include "support/fake_time.h"

#include <QTest>

#include <functional>

namespace mp::test {

// Moves virtual time on one second at a time until `done` holds, giving a real
// server up to `settleMs` of real time per step to answer, so that its pace on
// a busy machine never shows as a virtual time-out. False when `limit` passed.
inline bool driveWithServer(FakeTime& time, const std::function<bool()>& done, Duration limit, int settleMs = 60) {
  for (Duration spent{0}; spent <= limit; spent += seconds(1)) {
    if (QTest::qWaitFor(done, settleMs)) return true;
    time.advance(seconds(1));
  }
  return QTest::qWaitFor(done, 10000);
}

}  // namespace mp::test
