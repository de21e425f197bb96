// test-zones: UTC Europe/Berlin America/New_York
#include "core/quickadd/quick_parse.h"

#include "support/fake_time.h"

#include <gtest/gtest.h>

#include <optional>

using namespace mp;

namespace {

// Wednesday 16 December 2026, 10:00 local time.
const QDate kToday(2026, 12, 16);
// Days are counted on the calendar from kToday, so at(2, 9) is Friday 18 December at 09:00 and
// at(5, 9) the Monday after. None of the test zones changes its clocks that week, so adding
// hours(24) gives the same wall-clock time a day later.
Time at(int dayOffset, int hour, int minute = 0) {
  return Time::fromLocal(kToday.addDays(dayOffset), QTime(hour, minute));
}

// Rows are filled by position and may stop early, so a new field belongs at the end, with a
// default that suits the existing rows. An empty due means the text must yield no time.
struct Case {
  const char* text;
  const char* title;
  std::optional<Time> due;
  Priority priority = Priority::none;
  ItemKind kind = ItemKind::task;
  const char* list = "inbox";
};


}  // namespace

// A day without a time gets 09:00, even if that has passed, as with "today" at 10:00. A time
// without a day moves on 24 hours once passed: "9:30" means tomorrow, "12:15" today. Today's own
// weekday name means a week ahead. "in 20 min" overrides a day named beside it.
TEST(QuickParse, TableAtAFixedWednesdayMorning) {
  test::FakeTime ft(at(0, 10));
  const Time now = at(0, 10);
  // Words used for the due time or priority leave the title unless nothing would remain, so
  // "Tomorrow !!!" keeps its text yet sets both. Only the first weekday is taken, which leaves
  // "and thu" behind. Kind words stay in the title and also pick the list.
  const Case cases[] = {
      {"Call mom tomorrow at 5pm !!", "Call mom", at(1, 17), Priority::high},
      {"Dentist friday", "Dentist", at(2, 9)},
      {"Dentist wednesday", "Dentist", at(7, 9)},
      {"Pay electricity bill on mon", "Pay electricity bill", at(5, 9), Priority::none, ItemKind::bill, "bills"},
      {"Stretch in 20 min", "Stretch", now + minutes(20)},
      {"Stretch in 2 hrs", "Stretch", now + hours(2)},
      {"Stretch in 2h", "Stretch", now + hours(2)},
      {"Stretch in 1 hour", "Stretch", now + hours(1)},
      {"Stretch IN 5 Mins", "Stretch", now + minutes(5)},
      {"Stretch tomorrow in 20 min", "Stretch", now + minutes(20)},
      {"Standup 9:30", "Standup", at(0, 9, 30) + hours(24)},
      {"Standup today 9:30", "Standup", at(0, 9, 30)},
      {"Lunch 12:15", "Lunch", at(0, 12, 15)},
      {"at 12am", "at 12am", at(0, 0) + hours(24)},
      {"Lunch 12pm", "Lunch", at(0, 12)},
      {"Dinner 7 pm", "Dinner", at(0, 19)},
      {"Run at 7", "Run", at(0, 7) + hours(24)},
      {"Run tomorrow at 7", "Run", at(1, 7)},
      {"Party saturday at 25", "Party", at(4, 1)},
      {"Nap in 45m", "Nap", now + minutes(45)},
      {"Buy 2 apples", "Buy 2 apples", std::nullopt},
      {"Buy 2 apples at 3", "Buy 2 apples", at(0, 3) + hours(24)},
      {"Fix the sat nav", "Fix the nav", at(3, 9)},
      {"Gym on tue and thu", "Gym and thu", at(6, 9)},
      {"Wow!!!!", "Wow!!!!", std::nullopt},
      {"Wow !!!!", "Wow !!!!", std::nullopt},
      {"Wow !", "Wow", std::nullopt, Priority::medium},
      {"Wow !!", "Wow", std::nullopt, Priority::high},
      {"Wow !!!", "Wow", std::nullopt, Priority::urgent},
      {"tomorrow", "tomorrow", at(1, 9)},
      {"Tomorrow !!!", "Tomorrow !!!", at(1, 9), Priority::urgent},
      {"Water plants tmrw", "Water plants", at(1, 9)},
      {"Today today TODAY report", "report", at(0, 9)},
      {"Renew passport in 3 hours", "Renew passport", now + hours(3), Priority::none, ItemKind::renewal, "bills"},
      {"Followup with the plumber today", "Followup with the plumber", at(0, 9), Priority::none, ItemKind::followup,
       "followups"},
      {"follow up on invoice", "follow up on invoice", std::nullopt, Priority::none, ItemKind::followup, "followups"},
      {"Call back Anna", "Call back Anna", std::nullopt, Priority::none, ItemKind::followup, "followups"},
      {"Chase the refund", "Chase the refund", std::nullopt, Priority::none, ItemKind::followup, "followups"},
      {"Chased", "Chased", std::nullopt},
      {"Warranty of the fridge", "Warranty of the fridge", std::nullopt, Priority::none, ItemKind::warranty,
       "warranties"},
      {"Fridge warranty ends", "Fridge warranty ends", std::nullopt, Priority::none, ItemKind::warranty, "warranties"},
      {"Phone bill", "Phone bill", std::nullopt, Priority::none, ItemKind::bill, "bills"},
      {"Payday", "Payday", std::nullopt},
      {"Renewal of the lease", "Renewal of the lease", std::nullopt, Priority::none, ItemKind::renewal, "bills"},
      {"  Read   the\tnews  ", "Read the news", std::nullopt},
      {"Café today", "Café", at(0, 9)},
      {"Stretch in 99999999999999999999 min", "Stretch", std::nullopt},
  };
  for (const Case& c : cases) {
    // All rows share the same assertions, so the input text has to be in the failure message to
    // tell which one broke.
    SCOPED_TRACE(c.text);
    const Reminder r = quickParse(QString::fromUtf8(c.text));
    EXPECT_EQ(r.title, QString::fromUtf8(c.title));
    EXPECT_EQ(r.due, c.due);
    EXPECT_EQ(r.priority, c.priority);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.listId, QString::fromLatin1(c.list));
    // Inputs that name just a day are held to this too, as they get a clock time instead.
    EXPECT_FALSE(r.allDay);
  }
}

// The same words parsed twice must give different ids, while both time stamps come from the faked
// clock.
TEST(QuickParse, NewUnsavedReminderWithConstructorDefaults) {
  test::FakeTime ft(at(0, 10));
  const Reminder a = quickParse(QStringLiteral("Call mom tomorrow at 5pm !!"));
  const Reminder b = quickParse(QStringLiteral("Call mom tomorrow at 5pm !!"));
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.createdAt, at(0, 10));
  EXPECT_EQ(a.updatedAt, at(0, 10));
  EXPECT_FALSE(a.done);
  EXPECT_FALSE(a.offsets);
  EXPECT_EQ(a.repeat, RepeatRule());
}

// The offset is added to the full clock reading, 10:00:37.250 to 10:20:37.250, so rounding to the
// minute would fail here.
TEST(QuickParse, RelativeTimeKeepsTheSeconds) {
  test::FakeTime ft(at(0, 10) + seconds(37) + milliseconds(250));
  EXPECT_EQ(quickParse(QStringLiteral("Stretch in 20 min")).due, at(0, 10, 20) + seconds(37) + milliseconds(250));
}

// At 23:30, 22:00 has passed and moves on a day, while 23:45 is still fifteen minutes ahead.
TEST(QuickParse, PastClockTimeLateInTheEveningMovesToTomorrow) {
  test::FakeTime ft(at(0, 23, 30));
  EXPECT_EQ(quickParse(QStringLiteral("Call at 10pm")).due, at(0, 22) + hours(24));
  EXPECT_EQ(quickParse(QStringLiteral("Call at 11:45pm")).due, at(0, 23, 45));
}
