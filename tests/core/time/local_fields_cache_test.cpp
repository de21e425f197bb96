// test-zones: UTC Europe/Berlin America/St_Johns Australia/Lord_Howe
#include "core/time/local_fields_cache.h"

#include <gtest/gtest.h>

using namespace mp;

// The cache gives what Time::local() gives, also around the year's offset changes
// (half-hour offsets and a half-hour change among the zones).
TEST(LocalFieldsCache, AgreesWithLocalTimeAroundOffsetChanges) {
  LocalFieldsCache cache;
  const Time from = Time::fromLocal(2026, 1, 1);
  const Time to = Time::fromLocal(2027, 1, 1);
  int checked = 0;
  for (Time t = from; t < to; t += std::chrono::minutes(7) + std::chrono::seconds(13)) {
    const QDateTime local = t.local();
    const LocalFieldsCache::Fields f = cache.at(t);
    ASSERT_EQ(f.date, local.date()) << t.ms();
    ASSERT_EQ(f.minuteOfDay, local.time().hour() * 60 + local.time().minute()) << t.ms();
    ++checked;
  }
  EXPECT_GT(checked, 70000);
  // Before the epoch too.
  const Time old = Time::fromLocal(1969, 12, 31, 23, 59);
  EXPECT_EQ(cache.at(old).date, QDate(1969, 12, 31));
  EXPECT_EQ(cache.at(old).minuteOfDay, 1439);
}
