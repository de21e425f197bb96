#pragma once

#include "core/net/http_client.h"
#include "support/fake_time.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace mp::test {

// Moves virtual time on one second at a time until `done` holds, giving a real
// server up to `settleMs` of real time per step to answer, so that its pace on
// a busy machine never shows as a virtual time-out. With the `client` that
// talks to it, a step ends as soon as that client has no request out: seconds
// in which nothing is asked cost no real time. False when `limit` passed.
inline bool driveWithServer(FakeTime& time, const std::function<bool()>& done, Duration limit, int settleMs = 60,
                            const HttpClient* client = nullptr) {
  const auto answered = [&] { return done() || (client && client->pending() == 0); };
  for (Duration spent{0}; spent <= limit; spent += seconds(1)) {
    // What the last step started is on its way before the client is asked.
    QCoreApplication::processEvents();
    if (QTest::qWaitFor(answered, settleMs) && done()) return true;
    time.advance(seconds(1));
  }
  return QTest::qWaitFor(done, 10000);
}

}  // namespace mp::test
