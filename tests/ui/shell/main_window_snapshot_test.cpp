/*
 * Checks the pure decisions behind the main window without building one. Width, selected section
 * and inputs go into a snapshot, and the tests read back layout, navigation entries, alert
 * overlay, banner and tiles. The ShellFields tests cover the navigation state that feeds it, above
 * all what survives a change of section. The last test counts today's reminders over a real state.
 */
#include "ui/shell/main_window_request.h"
#include "ui/shell/main_window_snapshot.h"
#include "ui/shell/sections.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/qstring_printer.h"
#include "support/quiet_state.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Builds a snapshot from a width, a section and optional inputs. The width argument overwrites the
// one in `in`, so setting it there has no effect.
MainWindowSnapshot at(double width, int tab = 0, MainWindowInputs in = {}) {
  in.width = width;
  ShellFields fields;
  fields.tab = tab;
  return mainWindowSnapshot(in, fields);
}

// Titles of the entries that display one, in bar order; entries reduced to their icon are left
// out.
QStringList titlesShown(const MainWindowSnapshot& s) {
  QStringList shown;
  for (const NavEntry& e : s.nav)
    if (e.showTitle) shown.append(e.title);
  return shown;
}

TEST(MainWindowSnapshot, LayoutFollowsTheWidth) {
  struct Case {
    double width;
    NavLayout layout;
  };
  // The cases sit on both sides of each limit: 599.9 is still phone and 600 is rail, 1199 is still
  // rail and 1200 is side bar.
  for (const Case c : {Case{599.9, NavLayout::phone}, Case{600, NavLayout::rail}, Case{1199, NavLayout::rail},
                       Case{1200, NavLayout::sideBar}, Case{1360, NavLayout::sideBar}}) {
    const MainWindowSnapshot s = at(c.width);
    EXPECT_EQ(s.layout, c.layout) << c.width;
    EXPECT_EQ(s.windowBar, c.layout != NavLayout::phone) << c.width;
    // The phone bar holds four sections and More, while the other layouts list all eleven.
    EXPECT_EQ(s.nav.size(), c.layout == NavLayout::phone ? 5 : 11) << c.width;
  }
}

TEST(MainWindowSnapshot, BottomBarTitlesShowFrom380) {
  EXPECT_EQ(titlesShown(at(380, kCalendar)), (QStringList{"Today", "Reminders", "Calendar", "Notes", "More"}));
  // One pixel below the limit only the chosen entry keeps its title.
  EXPECT_EQ(titlesShown(at(379, kCalendar)), QStringList{"Calendar"});
  // History has no entry of its own in the phone bar, so More is the chosen one and keeps its
  // title.
  EXPECT_EQ(titlesShown(at(379, kHistory)), QStringList{"More"});
}

TEST(MainWindowSnapshot, MoreIsMarkedAndTheAddButtonFloatsByTheSection) {
  for (int tab = 0; tab < kSectionCount; ++tab) {
    const MainWindowSnapshot s = at(420, tab);
    ASSERT_EQ(s.nav.size(), 5);
    // Sections 0 to 3 have their own entries. From 4 on, More stands for them, so exactly one
    // entry is marked for each section.
    EXPECT_EQ(s.nav.last().chosen, tab >= 4) << tab;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.nav[i].chosen, i == tab) << tab;
    EXPECT_EQ(s.floatingAdd, tab <= 3) << tab;
  }
  // The button floats only in the phone layout; at 800 wide it is absent even for a section that
  // has it on a phone.
  EXPECT_FALSE(at(800, kToday).floatingAdd);
}

TEST(MainWindowSnapshot, AlertOverlayByCountAndSection) {
  MainWindowInputs one{.activeAlerts = 1};
  // The today section shows no overlay even with an alert active.
  EXPECT_EQ(at(1360, kToday, one).overlay, OverlayKind::none);
  EXPECT_EQ(at(1360, kReminders, one).overlay, OverlayKind::card);
  MainWindowInputs two{.activeAlerts = 2};
  EXPECT_EQ(at(1360, kReminders, two).overlay, OverlayKind::cardAndDismissAll);
  EXPECT_EQ(at(1360, kReminders).overlay, OverlayKind::none);
  EXPECT_EQ(at(1360, kReminders, one).overlayWidth, 380);
  EXPECT_EQ(at(600, kReminders, one).overlayWidth, 380);
  // On a phone the card follows the window: 420 - 24 = 396. From the rail layout on it stays at
  // 380.
  EXPECT_DOUBLE_EQ(at(420, kReminders, one).overlayWidth, 396);
}

TEST(MainWindowSnapshot, BellCountsTheActiveAlerts) {
  EXPECT_EQ(at(1360).bellCount, 0);
  EXPECT_EQ(at(1360, 0, {.activeAlerts = 3}).bellCount, 3);
}

TEST(MainWindowSnapshot, BannerOnlyWhenAskedAndAvailable) {
  struct Case {
    UpdateMode mode;
    bool available;
    std::optional<QString> version;
    bool shown;
  };
  // Only the first case meets all three conditions. Each other case breaks just one: the mode
  // twice, then availability, then a missing version.
  for (const Case& c : {Case{UpdateMode::ask, true, "1.2.0", true}, Case{UpdateMode::automatic, true, "1.2.0", false},
                        Case{UpdateMode::off, true, "1.2.0", false}, Case{UpdateMode::ask, false, "1.2.0", false},
                        Case{UpdateMode::ask, true, std::nullopt, false}}) {
    const MainWindowInputs in{.updateAvailable = c.available, .updateVersion = c.version, .updateMode = c.mode};
    const auto banner = at(1360, 0, in).banner;
    EXPECT_EQ(banner.has_value(), c.shown) << enumName(c.mode);
    if (c.shown) {
      EXPECT_EQ(*banner, "Mirel Pindle 1.2.0 is available.");
    }
  }
}

TEST(MainWindowSnapshot, SideBarCountsAndGroups) {
  const MainWindowSnapshot s = at(1360, kInbox, {.todayCount = 2, .shoppingCount = 5, .unread = 7});
  QList<int> counts, gaps;
  for (const NavEntry& e : s.nav) {
    counts.append(e.count);
    if (e.gapBefore) gaps.append(e.section);
  }
  // On the side bar, an entry's position equals its section number, so today's 2 is first,
  // shopping's 5 is at index 4 and unread's 7 at index 5.
  EXPECT_EQ(counts, (QList<int>{2, 0, 0, 0, 5, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gaps, (QList<int>{3, 5, 8, 10}));
  EXPECT_TRUE(s.nav[kInbox].chosen);
  EXPECT_EQ(s.nav[kInbox].icon, "mail");
  EXPECT_EQ(s.nav[kToday].title, "Today");
}

TEST(MainWindowSnapshot, MoreTilesLeaveOutAbsentServices) {
  auto values = [](const MainWindowSnapshot& s) {
    QList<int> v;
    for (const MoreTile& t : s.moreTiles) v.append(t.value);
    return v;
  };
  // Values from 4 up are sections missing from the phone bar; -1 and -2 are tiles that are not
  // sections. 6 and 9 are left out here and appear only with the phone hub and the remote.
  EXPECT_EQ(values(at(420)), (QList<int>{4, 5, 7, -1, -2, 8, 10}));
  EXPECT_EQ(values(at(420, 0, {.hasPhoneHub = true, .hasRemote = true})), (QList<int>{4, 5, 7, -1, -2, 6, 9, 8, 10}));
  EXPECT_EQ(at(420, 0, {.shoppingCount = 3}).moreTiles.first().count, 3);
}

TEST(ShellFields, SettingsSectionSurvivesOnlyTheWayToSettings) {
  ShellFields f;
  f.openSettings(QStringLiteral("updates"));  // "What's new"
  // openSettings() stores the section first and go() must not clear it on the way to settings, or
  // the page would open without it.
  f.go(kSettings);
  EXPECT_EQ(f.settingsSection, "updates");
  // show() changes the tab and keeps the stored section, whereas go() to anything but settings
  // clears it along with the open note.
  f.show(kToday);
  f.show(kSettings);  // the More sheet
  EXPECT_EQ(f.settingsSection, "updates");
  f.openNoteById(QStringLiteral("n1"));
  f.go(kCalendar);
  EXPECT_EQ(f.settingsSection, std::nullopt);
  EXPECT_EQ(f.openNote, std::nullopt);
  EXPECT_EQ(f.tab, kCalendar);
}

// The prompt alone would look unchanged the second time, so the counter is what tells a repeated
// request from the first.
TEST(ShellFields, AskingTwiceWithOnePromptCountsTwice) {
  ShellFields f;
  f.askAi(QStringLiteral("Plan my day"));
  f.askAi(QStringLiteral("Plan my day"));
  EXPECT_EQ(f.tab, kAssistant);
  EXPECT_EQ(f.askCount, 2);
  EXPECT_EQ(f.askPrompt, "Plan my day");
}

TEST(TodayCount, OpenRemindersDueBeforeTomorrow) {
  test::StateFixture f;
  AppState& state = test::loadQuiet(f);
  auto add = [&](Reminder r) { state.upsertReminder(std::make_shared<Reminder>(std::move(r))); };
  // Only this one and the next count, giving 2: an overdue reminder still belongs to today, and
  // 23:59 is the last minute that does.
  add({.title = "overdue", .due = test::dayAt(-1, 9)});
  add({.title = "tonight", .due = test::dayAt(0, 23, 59)});
  // Midnight is already tomorrow, so the upper limit is exclusive.
  add({.title = "tomorrow", .due = test::dayAt(1, 0)});
  add({.title = "undated"});
  add({.title = "done", .due = test::dayAt(0, 10), .done = true});
  add({.title = "project", .due = test::dayAt(0, 10), .kind = ItemKind::project});
  // Kept in a variable because deleteReminder() takes the same pointer that was stored.
  auto binned = std::make_shared<Reminder>(Reminder{.title = "binned", .due = test::dayAt(0, 10)});
  state.upsertReminder(binned);
  state.deleteReminder(binned);
  EXPECT_EQ(todayCount(state), 2);
}

}  // namespace
