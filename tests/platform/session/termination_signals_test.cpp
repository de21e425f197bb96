// SIGTERM, SIGINT and SIGHUP reach the event loop as one Qt signal each.
#include "platform/session/termination_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace mp;

TEST(TerminationSignals, EachSignalArrivesOnTheEventLoop) {
  TerminationSignals signals_;
  ASSERT_TRUE(signals_.install());
  QSignalSpy received(&signals_, &TerminationSignals::received);
  for (int number : {SIGTERM, SIGINT, SIGHUP}) ::raise(number);
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 3; }, 5000));
  EXPECT_EQ(received[0][0].toInt(), SIGTERM);
  EXPECT_EQ(received[1][0].toInt(), SIGINT);
  EXPECT_EQ(received[2][0].toInt(), SIGHUP);
}
