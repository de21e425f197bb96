/*
 * Checks the text keys that tell alerts apart. A key starts with a letter for its kind, goes on
 * with an id, a time or both, and except for briefings ends in a number of minutes; a snoozed copy
 * adds "|z" and its new time. The other functions take such keys apart again to find the item or
 * the day behind them.
 */
#include "core/alerts/alert_key.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace Qt::StringLiterals;

namespace {

TEST(AlertKey, FormsAreBuiltFromIdsAndTimes) {
  const Time t = Time::fromMs(1765000000000);
  EXPECT_EQ(reminderAlertKey(u"abc"_s, t, 15), "r:abc:1765000000000:15");
  EXPECT_EQ(eventAlertKey(u"local:uid@1765000000000"_s, 0), "e:local:uid@1765000000000:0");
  EXPECT_EQ(briefingAlertKey(t), "b:1765000000000");
  EXPECT_EQ(infoAlertKey(u"phone5"_s), "i:phone5:0");
  EXPECT_EQ(testAlertKey(t), "t:1765000000000:0");
}

TEST(AlertKey, SnoozedCopyKeepsOneSnoozePart) {
  const Time until = Time::fromMs(99);
  EXPECT_EQ(snoozedAlertKey(u"r:a:1:15"_s, until), "r:a:1:15|z99");
  // The old snooze part is replaced, so a key doesn't grow with each snooze.
  EXPECT_EQ(snoozedAlertKey(u"r:a:1:15|z42"_s, until), "r:a:1:15|z99");
}

TEST(AlertKey, ItemPrefix) {
  EXPECT_EQ(alertItemPrefix(u"r:a:1:15"_s), "r:a:1");
  EXPECT_EQ(alertItemPrefix(u"r:a:1:15|z99"_s), "r:a:1");
  EXPECT_EQ(alertItemPrefix(u"e:local:uid@5:15"_s), "e:local:uid@5");
  EXPECT_EQ(alertItemPrefix(u"b:1765000000000"_s), "b");
}

TEST(AlertKey, SameItemMeansEqualPrefixes) {
  EXPECT_TRUE(sameAlertItem(u"r:a:1:15"_s, u"r:a:1:0|z7"_s));
  // Whole prefixes are compared: "i:phone5" also begins "i:phone57", but they are different items.
  EXPECT_FALSE(sameAlertItem(u"i:phone5:0"_s, u"i:phone57:0"_s));
  EXPECT_FALSE(sameAlertItem(u"i:remote1:0"_s, u"i:remote12:0"_s));
  EXPECT_FALSE(sameAlertItem(u"r:5:100:0"_s, u"r:57:100:0"_s));
}

TEST(AlertKey, BriefingDayOnlyOfPlannedBriefings) {
  EXPECT_EQ(briefingDayOf(u"b:1765000000000"_s), Time::fromMs(1765000000000));
  EXPECT_EQ(briefingDayOf(u"b:1765000000000|z5"_s), std::nullopt);
  EXPECT_EQ(briefingDayOf(u"i:b:0"_s), std::nullopt);
  EXPECT_EQ(briefingDayOf(u"b:x"_s), std::nullopt);
}

}  // namespace
