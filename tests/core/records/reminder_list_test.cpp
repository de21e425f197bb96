/*
 * Pins how reminder lists are written, which defaults fill in a list read with only an id, and
 * which built-in lists exist in which order. Comparisons use whole records or whole texts, so a
 * changed name, colour or icon fails as surely as a changed id.
 */
#include "core/records/reminder_list.h"

#include <gtest/gtest.h>

using namespace mp;

TEST(ReminderList, WrittenByteForByte) {
  // Colours are written as unsigned decimal numbers: 0xff6c8cff becomes 4285304063.
  EXPECT_EQ(dumpCompact(ReminderList{.id = QStringLiteral("l1")}.toJson()),
            R"({"id":"l1","name":"List","color":4285304063,"icon":"inbox"})");
  const ReminderList work{.id = QStringLiteral("work"), .name = QStringLiteral("Work / Jobs"), .color = 0xffffa94d,
                          .icon = QStringLiteral("work")};
  EXPECT_EQ(dumpCompact(work.toJson()), R"({"id":"work","name":"Work / Jobs","color":4294945101,"icon":"work"})");
}

TEST(ReminderList, ListWithOnlyAnIdGetsTheDefaults) {
  const ReminderList l = ReminderList::fromJson(parseJson(std::string(R"({"id":"x"})")));
  EXPECT_EQ(l, (ReminderList{.id = QStringLiteral("x"), .name = QStringLiteral("List"), .color = 0xff6c8cff,
                             .icon = QStringLiteral("inbox")}));
}

TEST(ReminderList, BuiltInListsInOrder) {
  struct Row {
    const char* id;
    const char* name;
    Argb color;
    const char* icon;
  };
  const Row rows[] = {
      {"inbox", "Inbox", 0xff6c8cff, "inbox"},
      {"work", "Work / Jobs", 0xffffa94d, "work"},
      {"personal", "Personal", 0xff51cf66, "person"},
      {"warranties", "Warranties", 0xff22c3e6, "shield"},
      {"followups", "Follow-ups", 0xffb383ff, "reply"},
      {"bills", "Bills & renewals", 0xffff8a4c, "receipt"},
      {"projects", "Projects", 0xff9775fa, "rocket"},
      {"routines", "Routines", 0xff2ec4a6, "repeat"},
      {"medications", "Medications", 0xffff6b9a, "pill"},
  };
  const std::vector<ReminderList> lists = ReminderList::defaults();
  // Stops the test on a different count, because the loop below indexes rows by the position in
  // lists.
  ASSERT_EQ(lists.size(), std::size(rows));
  for (std::size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(lists[i], (ReminderList{.id = QString::fromLatin1(rows[i].id), .name = QString::fromLatin1(rows[i].name),
                                      .color = rows[i].color, .icon = QString::fromLatin1(rows[i].icon)}));
  }
  const std::vector<ReminderList> extras = ReminderList::extras();
  // The extras are the built-in lists without the first three (inbox, work and personal), in the
  // same order, so six of the nine remain. A list inserted near the front of the defaults shifts
  // this boundary.
  EXPECT_EQ(extras, std::vector<ReminderList>(lists.begin() + 3, lists.end()));
}
