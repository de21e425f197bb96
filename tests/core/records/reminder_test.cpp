/*
 * Reads a reminder from an empty object under a fixed clock, checks the defaults it gets, and
 * makes sure that writing and reading it again gives an equal record.
 */
#include "core/records/reminder.h"

#include "support/fake_time.h"

#include <gtest/gtest.h>

using namespace mp;

TEST(Reminder, EmptyObjectReadsAsAnUndatedTaskInTheInbox) {
  test::FakeTime ft(Time::fromMs(1'700'000'000'000));
  const Reminder r = Reminder::fromJson(Json::object());
  EXPECT_EQ(r.title, QString());
  EXPECT_EQ(r.listId, QStringLiteral("inbox"));
  EXPECT_EQ(r.priority, Priority::none);
  EXPECT_EQ(r.kind, ItemKind::task);
  EXPECT_EQ(r.repeat, RepeatRule());
  EXPECT_FALSE(r.due);
  EXPECT_EQ(r.id.size(), 36);
  EXPECT_EQ(r.createdAt, ft.now());
  EXPECT_EQ(r.updatedAt, ft.now());
  const Json back = r.toJson();
  // An empty meta is left out altogether, whereas unset optional values keep their key with null.
  EXPECT_FALSE(back.contains("meta"));
  for (const char* key : {"offsets", "color", "profileId", "due", "completedAt", "snoozedUntil"})
    EXPECT_TRUE(back.at(key).is_null()) << key;
  EXPECT_EQ(Reminder::fromJson(back), r);
}
