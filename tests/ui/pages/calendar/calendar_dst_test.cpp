// test-zones: Europe/London
// The grid and the agenda count calendar days across a change of daylight-saving time.
#include "core/state/app_state.h"
#include "support/view_fixture.h"
#include "ui/pages/calendar/calendar_page_snapshot.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Checks on the 23-hour day of the London spring change that the month grid steps by calendar date
// and that the agenda ends its day at local midnight. Grid cells are compared in pairs, then one
// event is stored on each side of that midnight and only the first may be listed.
TEST(CalendarDaylightSaving, TheGridStaysConsecutiveAndTheShortDayIsOneDate) {
  ViewFixture fx;
  // Clocks go forward at 01:00 on Sunday 29 March 2026.
  const QDate march(2026, 3, 1);
  const QDate change(2026, 3, 29);
  const auto cells = calendarCells(fx.state(), march, change, fx.f.time.now().date(), 6, 0);
  for (int k = 1; k < kGridCells; ++k) EXPECT_EQ(cells[k - 1].date.addDays(1), cells[k].date) << k;
  // Midnight to midnight is 23 hours here, which confirms that the test runs in a zone with the
  // change.
  EXPECT_EQ(Time::fromLocal(change.addDays(1)) - Time::fromLocal(change), hours(23));
  auto late = std::make_shared<CalendarEvent>(CalendarEvent{.title = QStringLiteral("Late"),
                                                            .start = Time::fromLocal(change, QTime(23, 30)),
                                                            .end = Time::fromLocal(change, QTime(23, 45))});
  // 24 hours after the midnight that opens 29 March is 01:00 on the 30th, so a day of fixed length
  // would wrongly take in this 00:15 event.
  auto next = std::make_shared<CalendarEvent>(CalendarEvent{.title = QStringLiteral("Next"),
                                                            .start = Time::fromLocal(change.addDays(1), QTime(0, 15)),
                                                            .end = Time::fromLocal(change.addDays(1), QTime(0, 45))});
  fx.state().upsertEvent(late);
  fx.state().upsertEvent(next);
  const CalendarAgenda a = calendarAgenda(fx.state(), change);
  ASSERT_EQ(a.events.size(), 1);
  EXPECT_EQ(a.events.first().event.title, QStringLiteral("Late"));
}

}  // namespace
}  // namespace mp::test
