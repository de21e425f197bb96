#include "core/records/reminder.h"

#include "support/fake_time.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

const Time kNow = Time::fromMs(1'700'000'000'000);

Reminder fullReminder() {
  return Reminder{
      .id = QStringLiteral("r-2"),
      .title = QStringLiteral("Miete für Mai"),
      .notes = QStringLiteral("Line 1\nLine 2"),
      .due = Time::fromUs(-1),
      .allDay = true,
      .listId = QStringLiteral("bills"),
      .priority = Priority::urgent,
      .color = 0xff112233,
      .tags = {QStringLiteral("home"), QStringLiteral("money")},
      .subtasks = {SubTask{.id = QStringLiteral("s1"), .text = QStringLiteral("Log in"), .done = true}},
      .repeat = RepeatRule{.freq = RepeatFreq::monthly,
                           .interval = 2,
                           .weekdays = {5, 1},
                           .until = Time::fromMs(1'800'000'000'000),
                           .count = 12},
      .offsets = QList<int>{4320, 1440, 0},
      .profileId = QStringLiteral("p_loud"),
      .done = true,
      .completedAt = Time::fromUs(1500),
      .createdAt = Time::fromMs(1'600'000'000'000),
      .updatedAt = Time::fromUs(1'700'000'000'000'999),
      .snoozedUntil = Time::fromMs(1'700'000'600'000),
      .pinned = true,
      .deleted = true,
      .occurrence = 3,
      .kind = ItemKind::bill,
      .meta = {{QStringLiteral("company"), QStringLiteral("ACME")}, {QStringLiteral("amount"), QStringLiteral("12.50")}},
  };
}

}  // namespace

TEST(Reminder, DefaultRecordIsWrittenByteForByte) {
  test::FakeTime ft(kNow);
  const Reminder r{.id = QStringLiteral("r-1"), .title = QStringLiteral("Buy milk")};
  EXPECT_EQ(dumpCompact(r.toJson()), test::fixtureText(QStringLiteral("records/reminder_default.json")));
}

TEST(Reminder, FullRecordIsWrittenByteForByteAndReadsBack) {
  test::FakeTime ft(kNow);
  const std::string golden = test::fixtureText(QStringLiteral("records/reminder_full.json"));
  // Times are floored to whole milliseconds: -1 µs is -1 ms, 1500 µs is 1 ms.
  EXPECT_EQ(dumpCompact(fullReminder().toJson()), golden);
  const Reminder back = Reminder::fromJson(parseJson(golden));
  EXPECT_EQ(dumpCompact(back.toJson()), golden);
  EXPECT_EQ(back.due, Time::fromMs(-1));
  EXPECT_EQ(back.meta.value(u"amount"), QStringLiteral("12.50"));
  EXPECT_EQ(back.repeat.weekdays, (QList<int>{5, 1}));
}

TEST(Reminder, EmptyObjectReadsAsAnUndatedTaskInTheInbox) {
  test::FakeTime ft(kNow);
  const Reminder r = Reminder::fromJson(Json::object());
  EXPECT_EQ(r.title, QString());
  EXPECT_EQ(r.listId, QStringLiteral("inbox"));
  EXPECT_EQ(r.priority, Priority::none);
  EXPECT_EQ(r.kind, ItemKind::task);
  EXPECT_EQ(r.repeat, RepeatRule());
  EXPECT_FALSE(r.due);
  EXPECT_EQ(r.id.size(), 36);
  EXPECT_NE(Reminder::fromJson(Json::object()).id, r.id);
  EXPECT_EQ(r.createdAt, kNow);
  EXPECT_EQ(r.updatedAt, kNow);
  const Json back = r.toJson();
  EXPECT_FALSE(back.contains("meta"));
  for (const char* key : {"offsets", "color", "profileId", "due", "completedAt", "snoozedUntil"})
    EXPECT_TRUE(back.at(key).is_null()) << key;
  EXPECT_EQ(Reminder::fromJson(back), r);
}

TEST(Reminder, NullsReadAsDefaultsAndUnknownKeysAreIgnored) {
  test::FakeTime ft(kNow);
  const Reminder r = Reminder::fromJson(parseJson(std::string(
      R"({"id":"x","title":null,"due":null,"allDay":null,"tags":null,"subtasks":null,"repeat":null,)"
      R"("offsets":null,"meta":null,"occurrence":null,"listId":null,"whatever":[1,2]})")));
  EXPECT_EQ(r, (Reminder{.id = QStringLiteral("x")}));
}

TEST(Reminder, UnknownOrMistypedEnumerationsReadAsTheDefault) {
  const Reminder r = Reminder::fromJson(parseJson(std::string(
      R"({"priority":"critical","kind":"chore","repeat":{"freq":"fortnightly","interval":3}})")));
  EXPECT_EQ(r.priority, Priority::none);
  EXPECT_EQ(r.kind, ItemKind::task);
  EXPECT_EQ(r.repeat.freq, RepeatFreq::none);
  EXPECT_EQ(r.repeat.interval, 3);
  EXPECT_EQ(Reminder::fromJson(parseJson(std::string(R"({"priority":4,"kind":true})"))).priority, Priority::none);
  EXPECT_EQ(Reminder::fromJson(parseJson(std::string(R"({"priority":"high","kind":"followup"})"))).kind,
            ItemKind::followup);
}

TEST(Reminder, MetaValuesAreReadAsTheirTextForm) {
  const Reminder r = Reminder::fromJson(parseJson(std::string(
      R"({"meta":{"left":12,"asNeeded":true,"gone":null,"ratio":1.5,"list":[1,"a"],"med":"m1"}})")));
  EXPECT_EQ(r.meta.value(u"left"), QStringLiteral("12"));
  EXPECT_EQ(r.meta.value(u"asNeeded"), QStringLiteral("true"));
  EXPECT_EQ(r.meta.value(u"gone"), QStringLiteral("null"));
  EXPECT_EQ(r.meta.value(u"ratio"), QStringLiteral("1.5"));
  EXPECT_EQ(r.meta.value(u"list"), QStringLiteral("[1,\"a\"]"));
  // Written back as texts, keys in the order they came.
  EXPECT_EQ(dumpCompact(r.toJson().at("meta")),
            R"({"left":"12","asNeeded":"true","gone":"null","ratio":"1.5","list":"[1,\"a\"]","med":"m1"})");
}

TEST(Reminder, WeekdayDuplicatesCollapseOnReading) {
  const Reminder r = Reminder::fromJson(parseJson(std::string(R"({"repeat":{"weekdays":[3,1,3,1.0]}})")));
  EXPECT_EQ(r.repeat.weekdays, (QList<int>{3, 1}));
}

TEST(Reminder, OverdueOnlyWhenTimedOpenAndPast) {
  test::FakeTime ft(kNow);
  const Time yesterday = kNow.addDays(-1);
  EXPECT_FALSE((Reminder{.due = yesterday, .allDay = true}).isOverdue());
  EXPECT_TRUE((Reminder{.due = kNow - seconds(1)}).isOverdue());
  EXPECT_FALSE((Reminder{.due = kNow}).isOverdue());
  EXPECT_FALSE((Reminder{.due = kNow - seconds(1), .done = true}).isOverdue());
  EXPECT_FALSE(Reminder{}.isOverdue());
}

TEST(Reminder, TouchStampsNow) {
  test::FakeTime ft(kNow);
  Reminder r;
  ft.advance(minutes(5));
  r.touch();
  EXPECT_EQ(r.createdAt, kNow);
  EXPECT_EQ(r.updatedAt, kNow + minutes(5));
}

TEST(ItemKindX, DefaultsPerKind) {
  struct Case {
    ItemKind kind;
    const char* list;
    QList<int> offsets;
    bool ownSection;
  };
  const Case cases[] = {
      {ItemKind::task, "inbox", {0}, false},
      {ItemKind::project, "projects", {1440, 0}, true},
      {ItemKind::routine, "routines", {0}, true},
      {ItemKind::medication, "medications", {0}, true},
      {ItemKind::warranty, "warranties", {43200, 10080, 1440}, false},
      {ItemKind::followup, "followups", {0}, false},
      {ItemKind::bill, "bills", {4320, 1440, 0}, false},
      {ItemKind::renewal, "bills", {20160, 4320, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumDiagnostic(c.kind).toStdString());
    EXPECT_EQ(ItemKindX::defaultList(c.kind), QLatin1String(c.list));
    EXPECT_EQ(ItemKindX::defaultOffsets(c.kind), c.offsets);
    EXPECT_EQ(ItemKindX::hasOwnSection(c.kind), c.ownSection);
    EXPECT_EQ((Reminder{.kind = c.kind}).hasOwnSection(), c.ownSection);
  }
}

TEST(Enumerations, DiagnosticFormIsTypeDotName) {
  EXPECT_EQ(enumDiagnostic(ItemKind::task), QStringLiteral("ItemKind.task"));
  EXPECT_EQ(enumDiagnostic(Priority::urgent), QStringLiteral("Priority.urgent"));
  EXPECT_EQ(enumDiagnostic(RepeatFreq::weekdays), QStringLiteral("RepeatFreq.weekdays"));
}
