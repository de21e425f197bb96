/*
 * Checks timers against two clocks. With FakeTime, advance() runs whatever falls due in virtual
 * time, so twelve hours pass at once; QtScheduler is instead given a few hundred real milliseconds
 * of event loop.
 */
#include "core/time/qt_scheduler.h"
#include "support/fake_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace mp;

TEST(FakeTime, RunsA12HourTimerInVirtualTime) {
  test::FakeTime ft(Time::fromLocal(2026, 12, 16, 9, 0));
  Time firedAt;
  int fired = 0;
  Timer t;
  t.start(hours(12), [&] { ++fired; firedAt = now(); });
  ft.advance(hours(11) + minutes(59));
  EXPECT_EQ(fired, 0);
  ft.advance(minutes(1));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(firedAt, Time::fromLocal(2026, 12, 16, 21, 0));
  EXPECT_FALSE(t.isActive());
}

TEST(FakeTime, OrdersTimersAndRunsPeriodicOnes) {
  test::FakeTime ft;
  std::vector<int> order;
  Scheduler& s = Scheduler::instance();
  s.after(seconds(3), [&] { order.push_back(3); });
  s.after(seconds(1), [&] {
    order.push_back(1);
    s.after(seconds(1), [&] { order.push_back(2); });  // started from a callback
  });
  const TimerId p = s.every(seconds(2), [&] { order.push_back(0); });
  ft.advance(seconds(4));
  s.cancel(p);
  ft.advance(seconds(10));
  // At 2 s the periodic timer and the nested one are both due; the periodic one was started
  // earlier, so 0 comes before 2. Then 3 runs at 3 s and 0 again at 4 s, and the cancel stops the
  // tick due at 6 s.
  EXPECT_EQ(order, (std::vector<int>{1, 0, 2, 3, 0}));
}

TEST(FakeTime, ClockJumpDoesNotMoveTimers) {
  test::FakeTime ft;
  int fired = 0;
  Timer t;
  t.start(minutes(10), [&] { ++fired; });
  ft.jumpClock(hours(5));
  ft.advance(minutes(9));
  EXPECT_EQ(fired, 0);
  ft.advance(minutes(1));
  EXPECT_EQ(fired, 1);
}

TEST(Timer, CancelledOnDestruction) {
  test::FakeTime ft;
  int fired = 0;
  {
    Timer t;
    t.start(seconds(1), [&] { ++fired; });
  }
  ft.advance(seconds(2));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(ft.pendingTimers(), 0u);
}

TEST(QtScheduler, CapsAFortyDayWaitWithoutFiringEarly) {
  QtScheduler s;
  bool longFired = false;
  bool shortFired = false;
  // Forty days is 3,456,000,000 ms, more than a 32-bit signed int can hold (2,147,483,647), so the
  // wait can't go into one such interval.
  s.after(days(40), [&] { longFired = true; });
  s.after(milliseconds(30), [&] { shortFired = true; });
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(shortFired);
  EXPECT_FALSE(longFired);
}

TEST(QtScheduler, PeriodicAndCancelFromInsideCallback) {
  QtScheduler s;
  int ticks = 0;
  TimerId id = 0;
  // The callback reads id by reference, because every() returns it only after the lambda has been
  // made.
  id = s.every(milliseconds(5), [&] {
    if (++ticks == 3) s.cancel(id);
  });
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(s.isActive(id));
}
