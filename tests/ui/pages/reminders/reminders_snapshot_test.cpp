// test-zones: Europe/Berlin
#include "ui/pages/reminders/reminders_snapshot.h"

#include "core/records/reminder.h"
#include "core/records/reminder_list.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using test::FakeTime;

namespace {

// Static, so the reference returned stays valid after the call; the theme is built once.
const ThemeColors& colors() {
  static const Theme theme = buildTheme(Settings{}, Brightness::dark);
  return theme.colors;
}

// Wednesday 16 December 2026, 20:00 in Berlin.
Time evening() { return Time::fromLocal(2026, 12, 16, 20, 0); }
// Counts calendar days from 16 December, so at(-1, 10) is 15 December at 10:00 and at(1, 0) the
// midnight that ends the evening.
Time at(int day, int hour, int minute = 0) { return Time::fromLocal(QDate(2026, 12, 16).addDays(day), QTime(hour, minute)); }

// The title given here replaces any in the fields. Each call makes its own object, so a test may
// change one without touching another.
ReminderPtr make(const char* title, Reminder fields = {}) {
  fields.title = QString::fromUtf8(title);
  return std::make_shared<Reminder>(fields);
}

QStringList titles(const QList<ReminderPtr>& rows) {
  QStringList out;
  for (const ReminderPtr& r : rows) out.append(r->title);
  return out;
}

// The day is fixed to that of evening(), 16 December, whatever the clock says.
QStringList rowsOf(const QList<ReminderPtr>& all, const char* filter, const char* search = "", const char* sort = "due") {
  return titles(reminderRows(all, QString::fromLatin1(filter), QString::fromUtf8(search), QString::fromLatin1(sort),
                             evening().date()));
}

// One of each case the filters tell apart.
struct Shelf {
  // Comes first, so the fake clock is in place before the reminders below are made and until after
  // they are gone.
  FakeTime time{evening()};
  ReminderPtr yesterday = make("Yesterday's call", {.due = at(-1, 10)});
  // 23:59 is the last minute that still belongs to today; "Tomorrow early" at 0:00 is the first
  // that does not.
  ReminderPtr tonight = make("Tonight", {.due = at(0, 23, 59), .listId = QStringLiteral("work")});
  ReminderPtr tomorrow = make("Tomorrow early", {.due = at(1, 0)});
  ReminderPtr undated = make("Undated", {.priority = Priority::high, .tags = {QStringLiteral("home")}});
  ReminderPtr finished = make("Finished", {.due = at(0, 8), .listId = QStringLiteral("work"), .done = true});
  ReminderPtr binned = make("Binned", {.due = at(0, 9), .deleted = true});
  QList<ReminderPtr> all{yesterday, tonight, tomorrow, undated, finished, binned};
};

// An overdue reminder still counts as today's. Done and deleted ones show only under their own
// filters: "Finished" is in the work list too, yet list:work gives only "Tonight".
TEST(ReminderRows, EachFilterListsItsOwn) {
  Shelf s;
  struct Case {
    const char* filter;
    QStringList rows;
  };
  const Case cases[] = {
      {"today", {"Yesterday's call", "Tonight"}},
      {"scheduled", {"Yesterday's call", "Tonight", "Tomorrow early"}},
      {"all", {"Yesterday's call", "Tonight", "Tomorrow early", "Undated"}},
      {"flagged", {"Undated"}},
      {"done", {"Finished"}},
      {"list:work", {"Tonight"}},
      {"trash", {"Binned"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rowsOf(s.all, c.filter), c.rows) << c.filter;
}

TEST(ReminderRows, TodayCountsCalendarDaysAcrossTheClockChange) {
  // Sunday 25 October 2026: Berlin's day is 25 hours long.
  FakeTime time(Time::fromLocal(2026, 10, 25, 0, 30));
  // Berlin repeats an hour that night, so 23:30 is 24 hours after 0:30, not 23. A limit of
  // midnight plus 24 hours would fall at 23:00 and drop "Late evening", though it is due that same
  // day.
  const QList<ReminderPtr> all{make("Late evening", {.due = Time::fromLocal(2026, 10, 25, 23, 30)}),
                               make("Next midnight", {.due = Time::fromLocal(2026, 10, 26, 0, 0)})};
  EXPECT_EQ(titles(reminderRows(all, "today", {}, "due", QDate(2026, 10, 25))), QStringList{"Late evening"});
}

TEST(ReminderRows, SearchCoversTitleNotesAndTagsInAnyCase) {
  Shelf s;
  s.tonight->notes = QStringLiteral("Bring the HOMEwork");
  // "Tonight" matches within a word of its notes, "Undated" through its tag in lower case.
  EXPECT_EQ(rowsOf(s.all, "all", "HOME"), (QStringList{"Tonight", "Undated"}));
  EXPECT_EQ(rowsOf(s.all, "all", "call"), QStringList{"Yesterday's call"});
  EXPECT_TRUE(rowsOf(s.all, "all", "nowhere").isEmpty());
}

TEST(ReminderRows, SortsAndCompletedNewestFirstWhateverTheSort) {
  FakeTime time(evening());
  auto older = make("b older undated", {.priority = Priority::low});
  older->updatedAt = at(-3, 9);
  auto newer = make("A newer undated", {.priority = Priority::urgent});
  newer->updatedAt = at(-1, 9);
  auto soon = make("c soon", {.due = at(1, 9), .priority = Priority::urgent});
  soon->createdAt = at(-10, 9);
  auto later = make("d later", {.due = at(5, 9), .priority = Priority::medium});
  const QList<ReminderPtr> all{older, later, newer, soon};
  // Dated reminders come first, soonest at the top, and the undated follow.
  EXPECT_EQ(rowsOf(all, "all", "", "due"), (QStringList{"c soon", "d later", "A newer undated", "b older undated"}));
  // Both "c soon" and "A newer undated" are urgent; the one with a due goes first. Medium and then
  // low follow.
  EXPECT_EQ(rowsOf(all, "all", "", "priority"), (QStringList{"c soon", "A newer undated", "d later", "b older undated"}));
  EXPECT_EQ(rowsOf(all, "all", "", "title"), (QStringList{"A newer undated", "b older undated", "c soon", "d later"}));

  auto first = make("first done", {.done = true, .completedAt = at(-2, 9)});
  auto last = make("last done", {.due = at(9, 9), .done = true, .completedAt = at(0, 9)});
  auto noStamp = make("no stamp", {.done = true});
  // Without a completion time the last update stands in for it. That puts this one on 15 December,
  // between "last done" on the 16th and "first done" on the 14th. The due of "last done", nine
  // days ahead, plays no part.
  noStamp->updatedAt = at(-1, 9);
  for (const char* sort : {"due", "priority", "title", "created"})
    EXPECT_EQ(rowsOf({first, noStamp, last}, "done", "", sort), (QStringList{"last done", "no stamp", "first done"}))
        << sort;
}

TEST(RemindersSnapshot, CountsIgnoreTheSearchWhileTheHeaderFollowsIt) {
  Shelf s;
  const QList<ReminderListPtr> lists{std::make_shared<ReminderList>(ReminderList{.id = "inbox", .name = "Inbox"}),
                                     std::make_shared<ReminderList>(ReminderList{.id = "work", .name = "Work"})};
  RemindersViewSettings view{.search = QStringLiteral("HOME")};
  const RemindersSnapshot snap = remindersSnapshot(s.all, lists, view, evening(), colors());
  EXPECT_EQ(snap.title, "All reminders");
  // Only "Undated" matches the search, by its tag, so the header shows 1 while the "all" entry
  // below still counts 4.
  EXPECT_EQ(snap.count, 1);
  QStringList counts;
  for (const FilterEntry& e : snap.smart + snap.lists) counts.append(QStringLiteral("%1 %2").arg(e.key).arg(e.count));
  counts.append(QStringLiteral("trash %1").arg(snap.trash.count));
  // Reminders made without a list count for the inbox: yesterday's, tomorrow's and the undated
  // one. With "Tonight" in work they make up the 4 of "all".
  EXPECT_EQ(counts, (QStringList{"today 2", "scheduled 3", "all 4", "flagged 1", "done 1", "list:inbox 3",
                                 "list:work 1", "trash 1"}));
  QStringList chips;
  for (const FilterEntry& e : snap.chips) chips.append(e.label);
  // In the chips Completed and Trash stand after the lists, whereas "done" is counted among the
  // smart filters before them.
  EXPECT_EQ(chips, (QStringList{"Today", "Scheduled", "All", "Flagged", "Inbox", "Work", "Completed", "Trash"}));

  // The search is still set; the title follows the filter alone and shows the list's name, not its
  // id.
  view.filter = listFilter(QStringLiteral("work"));
  EXPECT_EQ(remindersSnapshot(s.all, lists, view, evening(), colors()).title, "Work");
}

TEST(RemindersSnapshot, TrashAndCompletedHaveNoQuickAddAndTheirOwnHints) {
  FakeTime time(evening());
  struct Case {
    const char* filter;
    bool quickAdd;
    const char* title;
    const char* text;
    const char* icon;
  };
  const Case cases[] = {{"trash", false, "Trash is empty", "Add something above.", "task_alt"},
                        {"done", false, "Nothing here", "", "celebration"},
                        {"today", true, "Nothing here", "Add something above.", "task_alt"}};
  for (const Case& c : cases) {
    const RemindersSnapshot snap =
        remindersSnapshot({}, {}, RemindersViewSettings{.filter = c.filter}, evening(), colors());
    EXPECT_EQ(snap.quickAdd, c.quickAdd) << c.filter;
    EXPECT_EQ(snap.emptyTitle, c.title) << c.filter;
    EXPECT_EQ(snap.emptyText, c.text) << c.filter;
    EXPECT_EQ(snap.emptyIcon, c.icon) << c.filter;
    // There are no reminders at all here, so there is nothing to empty.
    EXPECT_FALSE(snap.emptyTrash) << c.filter;
  }
  Shelf s;
  // The flag needs a row on show. "Binned" is one here; the search for "zzz" below hides it, and
  // the flag goes off.
  EXPECT_TRUE(remindersSnapshot(s.all, {}, RemindersViewSettings{.filter = "trash"}, evening(), colors()).emptyTrash);
  // Hidden by the search or not, the bin still holds something.
  EXPECT_FALSE(
      remindersSnapshot(s.all, {}, RemindersViewSettings{.filter = "trash", .search = "zzz"}, evening(), colors())
          .emptyTrash);
}

TEST(RemindersSnapshot, TrashRowSaysWhenItWentIn) {
  FakeTime time(evening());
  Reminder r;
  r.updatedAt = evening() - minutes(5);
  // The time comes from updatedAt, so a change made to a binned reminder would move it.
  EXPECT_EQ(deletedLine(r), "Deleted 5 min ago");
}

TEST(RemindersLayout, SidebarAbove820NarrowUnder600) {
  // Both limits are strict: 820 has no sidebar yet, and 600 is not yet narrow.
  EXPECT_EQ(remindersLayout(821), (RemindersLayout{.sidebar = true, .narrow = false}));
  EXPECT_EQ(remindersLayout(820), (RemindersLayout{.sidebar = false, .narrow = false}));
  EXPECT_EQ(remindersLayout(600), (RemindersLayout{.sidebar = false, .narrow = false}));
  EXPECT_EQ(remindersLayout(599), (RemindersLayout{.sidebar = false, .narrow = true}));
}

TEST(NewReminderOfKind, KindsListAndDueAtEightPm) {
  FakeTime time(evening());
  struct Case {
    ItemKind kind;
    const char* list;
    std::optional<Time> due;
  };
  // The clock stands at 20:00, so the nine o'clock of bill, medication and project has already
  // passed and they start out overdue. A followup gets tomorrow's, and a task no due at all.
  const Case cases[] = {{ItemKind::task, "inbox", std::nullopt},
                        {ItemKind::followup, "followups", at(1, 9)},
                        {ItemKind::bill, "bills", at(0, 9)},
                        {ItemKind::medication, "medications", at(0, 9)},
                        {ItemKind::project, "projects", at(0, 9)}};
  for (const Case& c : cases) {
    const Reminder r = newReminderOfKind(c.kind, evening());
    EXPECT_EQ(r.listId, c.list);
    EXPECT_EQ(r.due, c.due) << r.listId.toStdString();
    EXPECT_TRUE(r.title.isEmpty());
    EXPECT_EQ(r.kind, c.kind);
  }
}

TEST(SavedList, BlankSavesNothingNewTakesTheNameTrimmed) {
  // A null list means a new one; a pointer means a change to that list.
  EXPECT_FALSE(savedList(nullptr, QStringLiteral("   "), kNewListColor));
  const std::optional<ReminderList> made = savedList(nullptr, QStringLiteral("  Garden "), kNewListColor);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name, "Garden");
  EXPECT_EQ(made->color, 0xFF22C3E6u);
  EXPECT_EQ(made->icon, "inbox");
  EXPECT_FALSE(made->id.isEmpty());

  const ReminderList work{.id = "work", .name = "Work", .color = 0xFF6C8CFF, .icon = "briefcase"};
  const std::optional<ReminderList> renamed = savedList(&work, QStringLiteral("Office"), 0xFFFFB547);
  ASSERT_TRUE(renamed);
  // Renaming keeps the id, which reminders refer to in listId, and the icon. Only name and colour
  // are taken from the call.
  EXPECT_EQ(renamed->id, "work");
  EXPECT_EQ(renamed->icon, "briefcase");
  EXPECT_EQ(renamed->color, 0xFFFFB547u);
  // A blank name gives no result for an existing list either, so the caller has nothing to store
  // and the old name stands.
  EXPECT_FALSE(savedList(&work, QString(), 0xFFFFB547));
}

}  // namespace
