// The settings page's pure parts: the frame's layout and navigation, the
// building blocks' values, the account card and the general section.
#include "core/format/date_time_format.h"
#include "core/records/alert_profile.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "ui/settings/account/account_snapshot.h"
#include "ui/settings/blocks/block_snapshots.h"
#include "ui/settings/frame/settings_frame_snapshot.h"
#include "ui/settings/general/general_snapshot.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// ---- the frame ----

TEST(SettingsFrame, TheWindowWidthChoosesTheLayout) {
  // One state serves every width below, because the layout is worked out from the width on each
  // call and is not stored in the state.
  const SettingsFrameState state = SettingsFrameState::start(std::nullopt);
  struct Case {
    double width;
    bool wide;
    bool narrowMargins;
  };
  // The cases sit on both sides of each edge: margins are narrow up to 599 and normal from 600,
  // and the layout turns wide at 821.
  for (const Case c : {Case{420, false, true}, Case{599, false, true}, Case{600, false, false},
                       Case{820, false, false}, Case{821, true, false}, Case{1360, true, false}}) {
    const SettingsFrameSnapshot s = settingsFrameSnapshot(state, c.width);
    EXPECT_EQ(s.wide, c.wide) << c.width;
    EXPECT_EQ(s.narrowMargins, c.narrowMargins) << c.width;
  }
}

TEST(SettingsFrame, WithNoSectionNarrowShowsTheIndexAndWideSelectsGeneral) {
  // With no section requested the state stands on the index. The two widths read that same state
  // differently, so neither result depends on an earlier call.
  const SettingsFrameState state = SettingsFrameState::start(std::nullopt);
  const SettingsFrameSnapshot narrow = settingsFrameSnapshot(state, 700);
  EXPECT_TRUE(narrow.showIndex);
  // On the narrow index no section is open yet, so no row may look selected.
  for (const SettingsNavGroup& g : narrow.groups)
    for (const SettingsNavRow& r : g.rows) EXPECT_FALSE(r.selected) << r.id.toStdString();

  const SettingsFrameSnapshot wide = settingsFrameSnapshot(state, 1360);
  EXPECT_FALSE(wide.showIndex);
  EXPECT_EQ(wide.bodyId, "general");
  // Collecting the selected ids proves that general is the single selected row, which checking its
  // flag alone would not.
  QStringList selected;
  for (const SettingsNavGroup& g : wide.groups)
    for (const SettingsNavRow& r : g.rows)
      if (r.selected) selected << r.id;
  EXPECT_EQ(selected, QStringList{"general"});
}

TEST(SettingsFrame, GroupsFollowTheTableInOrderWithTheirColours) {
  const SettingsFrameSnapshot s = settingsFrameSnapshot(SettingsFrameState::start(std::nullopt), 700);
  QStringList captions;
  for (const SettingsNavGroup& g : s.groups) captions << g.caption;
  EXPECT_EQ(captions, (QStringList{"YOU", "ALERTS AND VOICE", "CONNECTED", "THIS COMPUTER", "APP"}));
  // Flattening the groups pins the order of rows within a group as well as the order of the
  // groups. A new or moved section has to be entered here too.
  QStringList ids;
  for (const SettingsNavGroup& g : s.groups)
    for (const SettingsNavRow& r : g.rows) ids << r.id;
  EXPECT_EQ(ids, (QStringList{"account", "general", "alerts", "profiles", "narration", "notesvoice", "ai", "email",
                              "phone", "widget", "power", "game", "hotkeys", "updates", "data", "about"}));
  // The first byte of each value is the alpha, FF for opaque. Group 1 is "ALERTS AND VOICE" and
  // group 4 is "APP", counted from zero.
  EXPECT_EQ(s.groups[1].rows[0].groupColor, 0xFFFFB547u);
  EXPECT_EQ(s.groups[4].rows[0].groupColor, 0xFF94A3B8u);
}

TEST(SettingsFrame, ARequestForPhoneOnTheIndexOpensItUnderItsTitle) {
  SettingsFrameState state = SettingsFrameState::start(std::nullopt);
  // follow() returns whether the request moved the page, so this also shows that "phone" counts as
  // new after a start with no section.
  EXPECT_TRUE(state.follow(QStringLiteral("phone")));
  const SettingsFrameSnapshot s = settingsFrameSnapshot(state, 700);
  EXPECT_FALSE(s.showIndex);
  EXPECT_EQ(s.bodyId, "phone");
  EXPECT_EQ(s.headerTitle, "Phone notifications");
}

TEST(SettingsFrame, OnlyASectionToOpenThatDiffersFromTheLastBuildMovesThePage) {
  // start() also remembers "ai" as the last request, which is why the same request further down is
  // not new.
  SettingsFrameState state = SettingsFrameState::start(QStringLiteral("ai"));
  EXPECT_EQ(state.sec, "ai");
  EXPECT_FALSE(state.index);
  // pick() stands for the user's own move: it changes the section but leaves the remembered
  // request at "ai".
  state.pick(QStringLiteral("email"));
  // The same request again, after the user moved: the page stays.
  EXPECT_FALSE(state.follow(QStringLiteral("ai")));
  EXPECT_EQ(state.sec, "email");
  // No section: nothing changes either.
  EXPECT_FALSE(state.follow(std::nullopt));
  EXPECT_EQ(state.sec, "email");
  // After a build with none, the same section is new again.
  EXPECT_TRUE(state.follow(QStringLiteral("ai")));
  EXPECT_EQ(state.sec, "ai");
  // Going back sets the index flag, so the next request has to clear it as well as change the
  // section.
  state.back(true, 700);
  EXPECT_TRUE(state.follow(QStringLiteral("updates")));
  EXPECT_FALSE(state.index);
}

TEST(SettingsFrame, AnUnknownSectionShowsGeneralUnderSettings) {
  const SettingsFrameState state = SettingsFrameState::start(QStringLiteral("bogus"));
  const SettingsFrameSnapshot s = settingsFrameSnapshot(state, 700);
  // Body and title fall back separately: the body becomes general, while the header takes the
  // neutral "Settings" instead of general's own title.
  EXPECT_EQ(s.bodyId, "general");
  EXPECT_EQ(s.headerTitle, "Settings");
  EXPECT_FALSE(s.showIndex);
}

TEST(SettingsFrame, BackReturnsToTheIndexOnlyWhileShownInTheNarrowSectionView) {
  struct Case {
    const char* name;
    bool index;
    bool shown;
    double width;
    bool taken;
  };
  // The first case meets all the conditions. Each of the others breaks one of them: the tab is
  // hidden, the index is already showing, or the window is wide.
  for (const Case c : {Case{"section, shown", false, true, 700, true}, Case{"section, hidden", false, false, 700, false},
                       Case{"index, shown", true, true, 700, false}, Case{"wide, shown", false, true, 1000, false}}) {
    SettingsFrameState state = SettingsFrameState::start(QStringLiteral("ai"));
    // Set directly, because starting on "ai" leaves the flag false and one case needs it true.
    state.index = c.index;
    EXPECT_EQ(state.back(c.shown, c.width), c.taken) << c.name;
    // The flag ends true if it was true before or if back was taken. For "wide, shown" that is
    // false or false, so it stays false.
    EXPECT_EQ(state.index, c.index || c.taken) << c.name;
    // Going back keeps the section; only the index flag changes.
    EXPECT_EQ(state.sec, "ai") << c.name;
  }
}

// ---- the building blocks ----

TEST(SettingsBlocks, ARowKeepsItsControlInlineFrom480) {
  // 480 itself still counts as inline, so the bound is inclusive.
  EXPECT_FALSE(settingsRowInline(479));
  EXPECT_TRUE(settingsRowInline(480));
}

TEST(SettingsBlocks, SliderStepsClampButTheValueIsItsOwn) {
  // Values outside the range land on the nearest end: 150 in 0..100 gives the top step and -3
  // gives step 0.
  EXPECT_EQ(sliderStep(150, 0, 100), kSliderSteps);
  EXPECT_EQ(sliderStep(-3, 0, 100), 0);
  EXPECT_EQ(sliderStep(0.5, 0, 1), 500);
  // A range of zero width, 5 to 5, would mean dividing by zero, so it yields step 0.
  EXPECT_EQ(sliderStep(7, 5, 5), 0);
  EXPECT_DOUBLE_EQ(sliderValue(kSliderSteps, 10, 30), 30);
  // Half of 0..1 is step 500, so there are 1000 steps. Step 250 is then a quarter of 0..2, which
  // is 0.5.
  EXPECT_DOUBLE_EQ(sliderValue(250, 0, 2), 0.5);
  // Every step of a 0..1 slider lands back on itself.
  for (int step = 0; step <= kSliderSteps; ++step) ASSERT_EQ(sliderStep(sliderValue(step, 0, 1), 0, 1), step);
}

TEST(SettingsBlocks, TimeButtonsWrapStoredMinutesIntoTheDay) {
  struct Case {
    qint64 minutes;
    const char* twelve;
    const char* twentyFour;
  };
  // Minutes outside one day wrap by 1440: 1500 becomes 60, or 01:00, and -30 becomes 1410, or
  // 23:30. Within the day, 425 is 7 × 60 + 5.
  for (const Case c : {Case{0, "12:00 AM", "00:00"}, Case{425, "7:05 AM", "07:05"}, Case{1439, "11:59 PM", "23:59"},
                       Case{1500, "1:00 AM", "01:00"}, Case{-30, "11:30 PM", "23:30"}}) {
    EXPECT_EQ(timeButtonText(c.minutes, false), c.twelve) << c.minutes;
    EXPECT_EQ(timeButtonText(c.minutes, true), c.twentyFour) << c.minutes;
    // QTime only accepts times within one day, so this fails if the wrapping is skipped for 1500
    // or -30.
    EXPECT_TRUE(timeOfMinutes(c.minutes).isValid());
  }
  EXPECT_EQ(minutesOf(QTime(7, 5)), 425);
}

TEST(SettingsBlocks, AProfilePickerShowsTheFirstProfileForADeletedId) {
  // The two ids have to differ for the check on b to tell the stored profile from the fallback to
  // the first.
  auto a = std::make_shared<AlertProfile>();
  auto b = std::make_shared<AlertProfile>();
  EXPECT_EQ(shownProfileId({a, b}, b->id), b->id);
  EXPECT_EQ(shownProfileId({a, b}, QStringLiteral("deleted")), a->id);
  // With an empty list there is no first profile to fall back to, so the result is empty and
  // callers must handle that.
  EXPECT_EQ(shownProfileId({}, QStringLiteral("deleted")), std::nullopt);
}

TEST(SettingsBlocks, ADisplayPickerShowsNoDisplayForOneNotConnected) {
  const QList<DesktopDisplay> displays{{"a", "Left  (1920×1080)", true}, {"b", "Right  (2560×1440)", false}};
  // The last argument chooses the wording of the leading entry: "Same as widget" when true,
  // "Primary display" when false.
  DisplayPickerSnapshot s = displayPickerSnapshot(displays, QStringLiteral("gone"), true);
  ASSERT_EQ(s.entries.size(), 3);
  // An id that is not in the list selects entry 0, whose value is empty, so the picker never
  // points at a display that is gone.
  EXPECT_EQ(s.shown, 0);
  EXPECT_EQ(s.entries[0].label, "Same as widget");
  EXPECT_EQ(s.entries[0].value, std::nullopt);
  EXPECT_EQ(s.entries[1].label, "Left  (1920×1080) · primary");
  EXPECT_EQ(s.entries[2].label, "Right  (2560×1440)");
  s = displayPickerSnapshot(displays, QStringLiteral("b"), false);
  // The leading entry shifts the displays by one, so "b", the second display, is entry 2.
  EXPECT_EQ(s.shown, 2);
  EXPECT_EQ(s.entries[0].label, "Primary display");
  s = displayPickerSnapshot({}, std::nullopt, false);
  // The leading entry remains when no display is known, so the picker is never empty.
  EXPECT_EQ(s.entries.size(), 1);
}

TEST(SettingsBlocks, ABlankSecretSavesAsNothing) {
  EXPECT_EQ(secretToSave(QStringLiteral("   ")), "");
  // Spaces and line breaks around a pasted key are removed. A key of blanks alone therefore
  // becomes empty.
  EXPECT_EQ(secretToSave(QStringLiteral(" sk-1 \n")), "sk-1");
}

// ---- the account card ----

class AccountSnapshotTest : public ::testing::Test {
 protected:
  // accountSnapshot() and deviceRows() take no clock argument, so the fake one has to be in place
  // for as long as a test runs. It keeps texts such as "5 min ago" stable.
  test::FakeTime time;
  // The starting point is signed in and idle, with no name, error or last sync. Tests change just
  // the fields they are about.
  AccountFacts in{.signedIn = true, .status = SyncStatus::idle};
};

TEST_F(AccountSnapshotTest, TheStatusLineFollowsTheService) {
  struct Case {
    SyncStatus status;
    std::optional<QString> error;
    std::optional<Time> last;
    const char* line;
  };
  const Time fiveAgo = time.now() - std::chrono::minutes(5);
  // The syncing and error cases carry a last sync time too, which shows that those states win over
  // it. An error without its own text gets the general sentence.
  for (const Case& c : {Case{SyncStatus::syncing, {}, fiveAgo, "Syncing…"},
                        Case{SyncStatus::error, QStringLiteral("Server said no"), fiveAgo, "Server said no"},
                        Case{SyncStatus::error, {}, fiveAgo, "Sync problem"},
                        Case{SyncStatus::idle, {}, fiveAgo, "Synced 5 min ago"},
                        Case{SyncStatus::idle, {}, {}, "Not synced yet"}}) {
    in.status = c.status;
    in.error = c.error;
    in.lastSync = c.last;
    EXPECT_EQ(accountSnapshot(in).status, c.line);
  }
}

TEST_F(AccountSnapshotTest, TheRowNamesTheAccount) {
  struct Case {
    const char* name;
    const char* email;
    const char* avatar;
    const char* title;
    const char* subtitle;
  };
  // An empty name lets the email move up into the title, and it is then not repeated in the
  // subtitle. The avatar is the title's first character in upper case, or "?" when there is none.
  // Markup in a name is passed on unchanged.
  for (const Case c : {Case{"ann Example", "ann@example.org", "A", "ann Example", "ann@example.org · Not synced yet"},
                       Case{"", "zed@example.org", "Z", "zed@example.org", "Not synced yet"},
                       Case{"", "", "?", "", "Not synced yet"},
                       Case{"<img src=x>", "x@y", "<", "<img src=x>", "x@y · Not synced yet"}}) {
    in.name = c.name;
    in.email = c.email;
    const AccountSnapshot s = accountSnapshot(in);
    EXPECT_EQ(s.avatar, c.avatar) << c.title;
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.subtitle, c.subtitle);
  }
}

TEST_F(AccountSnapshotTest, TheEndOfTheRowShowsHowSyncGoes) {
  in.status = SyncStatus::syncing;
  EXPECT_TRUE(accountSnapshot(in).spinner);
  // The spinner takes the icon's place, so the two are not shown together.
  EXPECT_TRUE(accountSnapshot(in).statusIcon.isEmpty());
  in.status = SyncStatus::error;
  EXPECT_EQ(accountSnapshot(in).statusIcon, "cloud_off");
  EXPECT_EQ(accountSnapshot(in).statusColor, kAccountRed);
  in.status = SyncStatus::idle;
  EXPECT_EQ(accountSnapshot(in).statusIcon, "cloud_done");
  EXPECT_EQ(accountSnapshot(in).statusColor, kAccountGreen);
}

TEST_F(AccountSnapshotTest, SignedOutShowsSigningInAndTheLastError) {
  in = {.signedIn = false, .status = SyncStatus::signingIn};
  // Signing in is a status of its own while signedIn is still false, so the flag alone cannot tell
  // the two signed-out states apart.
  EXPECT_TRUE(accountSnapshot(in).signingIn);
  in = {.signedIn = false, .status = SyncStatus::signedOut, .error = QStringLiteral("Sign-in was refused")};
  const AccountSnapshot s = accountSnapshot(in);
  EXPECT_FALSE(s.signingIn);
  EXPECT_EQ(s.error, "Sign-in was refused");
}

TEST_F(AccountSnapshotTest, DeviceRowsReadWhatTheServerSent) {
  const Time hourAgo = time.now() - std::chrono::hours(1);
  // The entries get worse one by one: complete, no name and a time that is text, an empty name and
  // no time, and an array where an object belongs.
  const QList<Json> devices{Json{{"device", "Desk (Linux)"}, {"last_seen", hourAgo.ms()}}, Json{{"last_seen", "soon"}},
                            Json{{"device", ""}}, Json::array()};
  const QList<DeviceRow> rows = deviceRows(devices);
  // A malformed entry still gets a row, so the list matches the server's count.
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].title, "Desk (Linux)");
  EXPECT_EQ(rows[0].subtitle, "Last seen 1h ago");
  EXPECT_EQ(rows[1].title, "Device");
  // A time that is not a number reads as 0 ms. The expected text comes from the same formatter,
  // since how 0 ms reads depends on the clock.
  EXPECT_EQ(rows[1].subtitle, QStringLiteral("Last seen ") + fmtRelative(Time::fromMs(0)));
  EXPECT_EQ(rows[2].title, "Device");
  EXPECT_EQ(rows[3].title, "Device");
}

// ---- the general section ----

TEST(GeneralSnapshot, TheThemeSegmentFollowsTheStoredMode) {
  Settings s;
  for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light, ThemeMode::system}) {
    s.themeMode = mode;
    // Gathering the selected values proves that exactly one segment is selected for each mode, and
    // that its value is the mode's stored text.
    QStringList selected;
    for (const Segment& seg : generalSnapshot(s).theme)
      if (seg.selected) selected << seg.value;
    EXPECT_EQ(selected, QStringList{settingText(mode)});
  }
  // Another stored name reads as the default, so its segment shows.
  const Settings read = Settings::fromJson(Json{{"themeMode", "sepia"}});
  // The first segment therefore has to be the default mode; reordering the segments would break
  // this check.
  EXPECT_TRUE(generalSnapshot(read).theme[0].selected);
}

TEST(GeneralSnapshot, OnlyAPaletteAccentIsMarked) {
  Settings s;
  // This is the last colour of the palette. It is light, so its check mark is black, while the
  // first dot's is white.
  s.accent = 0xFFE8EAF2;
  const GeneralSnapshot g = generalSnapshot(s);
  ASSERT_EQ(g.accents.size(), 8);
  EXPECT_TRUE(g.accents[7].marked);
  EXPECT_EQ(g.accents[7].checkColor, 0xFF000000u);
  EXPECT_EQ(g.accents[0].checkColor, 0xFFFFFFFFu);
  // A stored colour outside the palette marks nothing; it is not matched to the nearest dot.
  s.accent = 0xFF123456;
  for (const AccentDot& d : generalSnapshot(s).accents) EXPECT_FALSE(d.marked);
}

TEST(GeneralSnapshot, EverySwitchWritesItsOwnSetting) {
  Settings s;
  const GeneralSnapshot g = generalSnapshot(s);
  for (const QList<GeneralSwitch>& group : {g.clock, g.startup}) {
    for (const GeneralSwitch& sw : group) {
      // Each switch is flipped on a fresh copy, so one change cannot hide the effect of another.
      Settings changed = s;
      ASSERT_TRUE(setGeneralSwitch(changed, sw.key, !sw.on)) << sw.key.toStdString();
      // The switch's key doubles as the name in the stored JSON. Reading it back there catches a
      // switch that writes some other setting.
      EXPECT_EQ(changed.toJson()[sw.key.toStdString()], !sw.on) << sw.key.toStdString();
    }
  }
  // An unknown key is reported as false, so the caller can tell that no switch took the value.
  EXPECT_FALSE(setGeneralSwitch(s, QStringLiteral("bogus"), true));
  QStringList flagged;
  for (const GeneralSwitch& sw : g.startup)
    if (sw.startup) flagged << sw.title;
  EXPECT_EQ(flagged, QStringList{"Start when I log in"});
}

}  // namespace
