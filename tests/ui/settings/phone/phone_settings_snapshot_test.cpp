// The phone section and the pairing dialog as pure snapshots: the status
// lines under the two switches, the paired phones, the firewall row, the
// drop-downs' shown values and the pairing dialog's states.
#include "ui/settings/phone/phone_pair_snapshot.h"
#include "ui/settings/phone/phone_settings_snapshot.h"

#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

// Feeds hand-made settings and facts to the snapshot functions and compares the texts and flags
// that come back, with no widget, hub or socket involved. Time comes from a fake clock, so
// relative texts such as "5 min ago" are exact. The first fixture covers the section and the
// second the pairing dialog. Many tests walk a table of cases, and the order in which conditions
// win over each other is what most of those rows pin down.
const QString kFeedDown = QStringLiteral("Can't reach your account right now; trying again.");

class PhoneSectionSnapshotTest : public ::testing::Test {
 protected:
  test::FakeTime ft;
  // Settings and facts live through a whole test, so a table loop must set every field that its
  // cases vary, or a value leaks from one row into the next.
  Settings settings;
  PhoneSettingsFacts facts;
};

// The order of precedence is: switch off, then not signed in, then connected, then the error, then
// "Connecting…". An error while connected keeps the connected text and only turns it red; without
// a connection the error itself becomes the text.
TEST_F(PhoneSectionSnapshotTest, FeedLineHasFourFormsAndIsRedOnlyWhileOnWithAFeedError) {
  struct Case {
    const char* what;
    bool enabled, hasSync, signedIn, connected;
    std::optional<QString> error;
    std::optional<Time> checked;
    // Text first, then the red flag; rows that leave the flag out expect it to be false.
    PhoneStatusLine line;
  };
  const Time fiveAgo = ft.now() - minutes(5);
  const Case cases[] = {
      {"off", false, true, true, false, std::nullopt, std::nullopt, {"Off"}},
      {"off despite an error", false, true, true, false, kFeedDown, std::nullopt, {"Off"}},
      {"no account service", true, false, false, false, std::nullopt, std::nullopt,
       {"Sign in under Account & sync (same Google account as on the phone)."}},
      {"signed out", true, true, false, false, std::nullopt, std::nullopt,
       {"Sign in under Account & sync (same Google account as on the phone)."}},
      {"connected, never checked", true, true, true, true, std::nullopt, std::nullopt,
       {"Connected through your account"}},
      {"connected", true, true, true, true, std::nullopt, fiveAgo,
       {"Connected through your account · last checked 5 min ago"}},
      {"connected with an error", true, true, true, true, kFeedDown, fiveAgo,
       {"Connected through your account · last checked 5 min ago", true}},
      {"not connected", true, true, true, false, std::nullopt, std::nullopt, {"Connecting…"}},
      {"not connected, error", true, true, true, false, kFeedDown, std::nullopt, {kFeedDown, true}},
  };
  for (const Case& c : cases) {
    settings.phoneEnabled = c.enabled;
    facts.hasSync = c.hasSync;
    facts.signedIn = c.signedIn;
    facts.hasCloud = true;
    facts.cloudConnected = c.connected;
    facts.cloudError = c.error;
    facts.lastChecked = c.checked;
    const PhoneStatusLine line = phoneFeedLine(settings, facts);
    EXPECT_EQ(line.text, c.line.text) << c.what;
    EXPECT_EQ(line.error, c.line.error) << c.what;
  }
  // Without a feed at all the connected line cannot show.
  facts = {.hasSync = true, .signedIn = true};
  // The facts were just replaced as a whole, which also drops the connection, error and check time
  // left by the last row.
  settings.phoneEnabled = true;
  EXPECT_EQ(phoneFeedLine(settings, facts), (PhoneStatusLine{"Connecting…"}));
}

TEST_F(PhoneSectionSnapshotTest, LanLineFollowsTheReceiver) {
  struct Case {
    const char* what;
    bool lan, enabled, running;
    std::optional<QString> error;
    QStringList addresses;
    PhoneStatusLine line;
  };
  const QString busy = QStringLiteral("Port 47821 is busy or blocked (bind: Address already in use).");
  const Case cases[] = {
      {"off", false, true, true, std::nullopt, {}, {"Off"}},
      {"starting", true, true, false, std::nullopt, {}, {"Starting…"}},
      {"port busy", true, true, false, busy, {}, {busy, true}},
      {"feed off", true, false, false, std::nullopt, {}, {"Off while phone notifications are off"}},
      {"no address yet", true, true, true, std::nullopt, {}, {"Listening on this PC (port 47821)"}},
      {"listening", true, true, true, std::nullopt, {"192.168.1.20", "10.0.0.4"},
       {"Listening on 192.168.1.20 (port 47821)"}},
  };
  for (const Case& c : cases) {
    settings.phoneLan = c.lan;
    settings.phoneEnabled = c.enabled;
    facts.lanRunning = c.running;
    facts.lanError = c.error;
    EXPECT_EQ(phoneLanLine(settings, facts, c.addresses), c.line) << c.what;
  }
}

TEST_F(PhoneSectionSnapshotTest, PairedPhonesSayWhenTheyWereLastHeardFrom) {
  // The name holds markup on purpose: the snapshot must pass it on unchanged, neither stripped nor
  // escaped.
  PairedPhone phone{.id = "a", .name = "Pixel <b>8</b>", .paired = Time::fromLocal(2026, 3, 4, 18, 30)};
  EXPECT_EQ(pairedPhoneSubtitle(phone), "Paired 4 Mar");
  // Once a phone has been heard from, that time replaces the pairing date in the subtitle.
  phone.lastSeen = ft.now() - hours(3);
  EXPECT_EQ(pairedPhoneSubtitle(phone), "Last heard from 3 h ago");

  settings.phoneLan = true;
  facts.phones = {phone};
  PhoneSettingsSnapshot s = phoneSettingsSnapshot(settings, facts, {});
  ASSERT_EQ(s.phones.size(), 1);
  EXPECT_EQ(s.phones[0].name, "Pixel <b>8</b>");
  EXPECT_EQ(s.pairButton, "Pair another phone");
  facts.phones.clear();
  EXPECT_EQ(phoneSettingsSnapshot(settings, facts, {}).pairButton, "Pair a phone");
  // The phones, pairing and the firewall row show only while the switch is on.
  settings.phoneLan = false;
  facts.phones = {phone};
  // The facts still hold a phone here; the snapshot leaves it out because the switch is off.
  s = phoneSettingsSnapshot(settings, facts, {});
  EXPECT_FALSE(s.lanRows);
  EXPECT_TRUE(s.phones.isEmpty());
}

TEST_F(PhoneSectionSnapshotTest, FirewallRowStates) {
  struct Case {
    // Empty means the rules' state isn't known, which must look the same as not allowed.
    std::optional<bool> ok;
    bool fixing;
    const char* title;
    const char* button;
    const char* icon;
  };
  for (const Case& c : {Case{std::nullopt, false, "Firewall", "Allow", "shield"},
                        Case{false, false, "Firewall", "Allow", "shield"},
                        Case{false, true, "Firewall", "Working…", "shield"},
                        Case{true, false, "Firewall lets your phone in", "Fix again", "verified_user"},
                        Case{true, true, "Firewall lets your phone in", "Working…", "verified_user"}}) {
    // Title and icon follow `firewallOk` alone, while `fixing` changes only the button. So a
    // repeated fix on an open firewall keeps its "lets your phone in" title while the button says
    // "Working…".
    const PhoneFirewallRow row = phoneFirewallRow({.firewallOk = c.ok, .fixing = c.fixing});
    EXPECT_EQ(row.title, c.title);
    EXPECT_EQ(row.button, c.button);
    EXPECT_EQ(row.icon, c.icon);
    EXPECT_EQ(row.buttonEnabled, !c.fixing);
    EXPECT_EQ(row.subtitle, "Only devices on your own network, only these two ports. Asks for your password once.");
  }
}

// The shown value is a matter of display. Kept hours that aren't offered, 3 and 0 here, both show
// as 24, though 1 is numerically closer to 3. The widget maximum is pulled into 1 to 6: 8 shows as
// 6, and 0 and -4 show as 1.
TEST_F(PhoneSectionSnapshotTest, DropDownsShowAStoredValueTheyDoNotOfferAsTheNearestChoice) {
  struct Case {
    std::int64_t keep, max;
    int shownKeep, shownMax;
  };
  for (const Case c : {Case{3, 8, 24, 6}, Case{1, 0, 1, 1}, Case{168, -4, 168, 1}, Case{48, 6, 48, 6},
                       Case{0, 2, 24, 2}}) {
    settings.phoneKeepHours = c.keep;
    settings.phoneWidgetMax = c.max;
    const PhoneSettingsSnapshot s = phoneSettingsSnapshot(settings, facts, {});
    EXPECT_EQ(s.keepHours, c.shownKeep) << c.keep;
    EXPECT_EQ(s.widgetMax, c.shownMax) << c.max;
  }
}

// Sign-in is offered only while the feature is on, an account service exists and nobody is signed
// in. Clear all needs something held, whatever the connection says.
TEST_F(PhoneSectionSnapshotTest, ButtonsAndRowsThatComeAndGo) {
  facts = {.hasSync = true, .signedIn = false, .hasCloud = true, .cloudConnected = true};
  PhoneSettingsSnapshot s = phoneSettingsSnapshot(settings, facts, {});
  EXPECT_TRUE(s.signIn);
  EXPECT_FALSE(s.clearAll);  // connected, but nothing held
  facts.items = 2;
  EXPECT_TRUE(phoneSettingsSnapshot(settings, facts, {}).clearAll);
  settings.phoneEnabled = false;
  EXPECT_FALSE(phoneSettingsSnapshot(settings, facts, {}).signIn);
  // Signed out still, but with no service there is nothing to sign in to, so the button goes away.
  facts.hasSync = false;
  settings.phoneEnabled = true;
  EXPECT_FALSE(phoneSettingsSnapshot(settings, facts, {}).signIn);

  settings.phoneSpeak = false;
  EXPECT_FALSE(phoneSettingsSnapshot(settings, facts, {}).readOutRow);
  settings.phoneSpeak = true;
  s = phoneSettingsSnapshot(settings, facts, {});
  EXPECT_TRUE(s.readOutRow);
  EXPECT_FALSE(s.readOutSubtitle.isEmpty());
  // Only the fixed end of the subtitle is compared; the part before it may vary.
  EXPECT_TRUE(s.choicesSubtitle.endsWith(". Pop up, only show under Phone, make a to-do, or hide, app by app."));
}

// ---- the pairing dialog ----

class PhonePairSnapshotTest : public ::testing::Test {
 protected:
  // A code good for 600 s from the fake now, with the receiver running. Tests copy it and change
  // single fields. The code is text, so its leading zero survives into "042 917".
  PhonePairFacts open() const {
    return {.code = QStringLiteral("042917"), .until = ft.now() + seconds(600), .running = true};
  }
  test::FakeTime ft;
};

TEST_F(PhonePairSnapshotTest, OpenCodeWithAddress) {
  const PhonePairSnapshot s = phonePairSnapshot(open(), {"192.168.1.20", "10.0.0.4"}, ft.now());
  EXPECT_EQ(s.title, "Pair your phone");
  EXPECT_EQ(s.code, "042 917");
  // A running receiver has nothing to report, so its line stays empty.
  EXPECT_EQ(s.receiver, "");
  EXPECT_EQ(s.address, "If your phone can't find the PC, type this address instead: 192.168.1.20");
  EXPECT_EQ(s.expired, "");
  EXPECT_FALSE(s.newCode);
  EXPECT_EQ(s.closeButton, "Cancel");
  // No address found: no address line.
  EXPECT_EQ(phonePairSnapshot(open(), {}, ft.now()).address, "");
}

TEST_F(PhonePairSnapshotTest, ClosedOrExpiredCodeOffersANewOne) {
  PhonePairFacts closed = open();
  closed.code.reset();
  closed.until.reset();
  // Three moments: no code at all, exactly at the limit, and 1 ms past it. The clock itself stands
  // still; only the time handed to the snapshot moves.
  for (const auto& [facts, at] : {std::pair{closed, ft.now()}, std::pair{open(), ft.now() + seconds(600)},
                                  std::pair{open(), ft.now() + seconds(600) + milliseconds(1)}}) {
    const PhonePairSnapshot s = phonePairSnapshot(facts, {}, at);
    // The limit is inclusive: at exactly 600 s the code still shows, at 600.001 s it is replaced
    // by dashes and a new one is offered.
    const bool stillOpen = facts.code && at <= ft.now() + seconds(600);
    EXPECT_EQ(s.code, stillOpen ? "042 917" : "— — —");
    EXPECT_EQ(s.newCode, !stillOpen);
    EXPECT_EQ(s.expired, stillOpen ? "" : "The code expired or was typed wrong too many times.");
  }
}

TEST_F(PhonePairSnapshotTest, ReceiverLine) {
  PhonePairFacts f = open();
  f.running = false;
  PhonePairSnapshot s = phonePairSnapshot(f, {}, ft.now());
  EXPECT_EQ(s.receiver, "Starting the receiver…");
  EXPECT_FALSE(s.receiverError);
  f.lanError = QStringLiteral("Port 47821 is busy or blocked (bind: Address already in use).");
  s = phonePairSnapshot(f, {}, ft.now());
  EXPECT_EQ(s.receiver, *f.lanError);
  EXPECT_TRUE(s.receiverError);
  // `lanError` is still set here, so this shows that the switched-off text wins over the error.
  f.phoneEnabled = false;
  EXPECT_EQ(phonePairSnapshot(f, {}, ft.now()).receiver, "Off while phone notifications are off");
}

TEST_F(PhonePairSnapshotTest, PairedShowsThePhoneAndDone) {
  // No code and no end time, which would otherwise read as expired; `pairedName` takes precedence,
  // so no new code is offered.
  PhonePairFacts f;
  f.pairedName = QStringLiteral("Pixel 8");
  const PhonePairSnapshot s = phonePairSnapshot(f, {"192.168.1.20"}, ft.now());
  EXPECT_TRUE(s.paired);
  EXPECT_EQ(s.title, "Paired");
  EXPECT_EQ(s.pairedLine, "Pixel 8 is connected. Its notifications will show on the widget.");
  EXPECT_EQ(s.closeButton, "Done");
  EXPECT_FALSE(s.newCode);
}

}  // namespace
}  // namespace mp
