// The Devices page and the schedule dialog as pure functions of what remote
// control and the sync service report.
#include "ui/pages/devices/devices_page_snapshot.h"

#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "support/scoped_time_zone.h"
#include "support/state_items.h"
#include "ui/pages/devices/remote_look.h"
#include "ui/pages/devices/remote_schedule_snapshot.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

// The order matters to the tests below, which compare lists of keys exactly.
const QStringList kAllPower{"shutdown", "restart", "sleep", "lock", "screenOff", "hibernate", "signOut"};

// The last contact is five minutes before the fake clock, which is where "5 min ago" in the
// expected texts comes from.
RemoteDevice device(const QString& id, const QString& name, const QString& platform, QStringList can,
                    bool online = true) {
  RemoteDevice d;
  d.id = id;
  d.name = name;
  d.platform = platform;
  d.can = std::move(can);
  d.online = online;
  d.lastSeen = now() - minutes(5);
  return d;
}

// The id "me" is the one the commands below use as sender, and the rows turn it into "this
// device".
RemoteDevice thisComputer() {
  RemoteDevice d = device("me", "Desk", "linux", kAllPower);
  d.self = true;
  return d;
}

// Facts for a page that reaches list mode. This computer always comes first in devices, as a real
// account would include it, so tests can check that it gets no card.
DevicesFacts signedInWith(QList<RemoteDevice> others) {
  DevicesFacts f;
  f.available = f.signedIn = f.loaded = f.visible = true;
  f.email = QStringLiteral("ann@example.org");
  f.devices = {thisComputer()};
  f.devices += others;
  f.thisName = QStringLiteral("Desk");
  return f;
}

// fromName is set on every command, but it should appear only when the sender's id matches no
// known device.
RemoteCommand command(std::int64_t id, const QString& to, const QString& from, const QString& action,
                      const QString& status) {
  RemoteCommand c;
  c.id = id;
  c.to = to;
  c.from = from;
  c.fromName = QStringLiteral("Old tablet");
  c.action = action;
  c.status = status;
  c.created = now() - minutes(5);
  return c;
}

// Flattens the controls to their keys, so one comparison checks both which buttons exist and their
// order.
QStringList keysOf(const DeviceCardSnapshot& card) {
  QStringList keys;
  for (const DeviceControl& c : card.controls) keys << c.key;
  return keys;
}

// The kinds in button order, where an empty string is the kind of the leading button, such as Shut
// down or Ring.
QStringList kindsOf(const DeviceCardSnapshot& card) {
  QStringList kinds;
  for (const DeviceControl& c : card.controls) kinds << c.kind;
  return kinds;
}

// Fixes the clock at 9:00 on 16 December 2026 and uses default settings, so expected times such as
// "11:00 PM" can be written out literally.
class DevicesSnapshotTest : public ::testing::Test {
 protected:
  // inFlight is the action being sent to this device; nullopt means that nothing is on its way.
  DeviceCardSnapshot card(const RemoteDevice& d, std::optional<QString> inFlight = std::nullopt) {
    return deviceCardSnapshot(d, inFlight, settings);
  }
  FakeTime ft{Time::fromLocal(2026, 12, 16, 9, 0)};
  Settings settings;
};

// Adds one fact at a time, so each step shows which missing fact decides the mode: availability
// first, then sign-in, then loading.
TEST_F(DevicesSnapshotTest, TheModeFollowsSignInLoadingAndVisibility) {
  DevicesFacts f;
  EXPECT_EQ(devicesPageSnapshot(f, settings).mode, DevicesMode::unavailable);
  f.available = true;
  EXPECT_EQ(devicesPageSnapshot(f, settings).mode, DevicesMode::signIn);
  f.signedIn = true;
  f.visible = true;
  EXPECT_EQ(devicesPageSnapshot(f, settings).mode, DevicesMode::loading);
  f.visible = false;
  EXPECT_EQ(devicesPageSnapshot(f, settings).mode, DevicesMode::waiting) << "no spinner while not shown";
  // visible is still false here, so once the devices are loaded the list no longer depends on it.
  f.loaded = true;
  EXPECT_EQ(devicesPageSnapshot(f, settings).mode, DevicesMode::list);
}

TEST_F(DevicesSnapshotTest, AnErrorShowsOverTheDevicesOfTheLastGoodRefresh) {
  DevicesFacts f = signedInWith({device("pc", "Office PC", "windows", kAllPower)});
  f.error = QStringLiteral("Can't reach your account right now.");
  const DevicesPageSnapshot s = devicesPageSnapshot(f, settings);
  EXPECT_EQ(s.error, "Can't reach your account right now.");
  // The facts hold two devices, this computer and the office PC, but only the other one gets a
  // card.
  ASSERT_EQ(s.cards.size(), 1);
  EXPECT_EQ(s.cards[0].name, "Office PC");
  EXPECT_TRUE(s.noOthers.isEmpty());
}

TEST_F(DevicesSnapshotTest, WithoutOtherDevicesThePanelNamesTheAccount) {
  DevicesFacts f = signedInWith({});
  EXPECT_EQ(devicesPageSnapshot(f, settings).noOthers,
            "No other devices yet. Open Mirel Pindle on your PC or phone and sign in with ann@example.org. It shows "
            "up here within a minute.");
  // With no address to name, the sentence falls back to general wording instead of leaving a gap.
  f.email.clear();
  EXPECT_TRUE(devicesPageSnapshot(f, settings).noOthers.contains("sign in with the same Google account."));
}

// "schedule" is not a capability. It appears when the device has at least one power action, even
// if that is only hibernate from the more menu, and a phone with just ring and message doesn't get
// it. "cancel" adds no button, because it belongs to the timer strip.
TEST_F(DevicesSnapshotTest, ControlsFollowTheCapabilities) {
  const struct Case {
    const char* what;
    RemoteDevice device;
    QStringList keys;
    QStringList kinds;
    QStringList more;
  } cases[] = {
      {"a phone", device("p", "Phone", "android", {"ring", "message"}), {"ring", "message"}, {"", "outlined"}, {}},
      {"all seven and message",
       device("pc", "Office PC", "windows", kAllPower + QStringList{"cancel", "message"}),
       {"shutdown", "restart", "sleep", "lock", "schedule", "message"},
       {"", "tonal", "tonal", "tonal", "outlined", "outlined"},
       {"screenOff", "hibernate", "signOut"}},
      {"sleep and lock", device("pc", "Den", "linux", {"sleep", "lock"}), {"sleep", "lock", "schedule"},
       {"tonal", "tonal", "outlined"}, {}},
      {"only the more menu's", device("pc", "Den", "linux", {"hibernate"}), {"schedule"}, {"outlined"}, {"hibernate"}},
  };
  for (const Case& c : cases) {
    const DeviceCardSnapshot s = card(c.device);
    EXPECT_EQ(keysOf(s), c.keys) << c.what;
    EXPECT_EQ(kindsOf(s), c.kinds) << c.what;
    EXPECT_EQ(s.more, c.more) << c.what;
    EXPECT_TRUE(s.note.isEmpty()) << c.what;
  }
  // Without message, the four direct power buttons take indexes 0 to 3 and the schedule button
  // comes at 4.
  const DeviceCardSnapshot all = card(device("pc", "Office PC", "windows", kAllPower));
  EXPECT_EQ(all.controls[4].label, "At a time…");
  EXPECT_EQ(all.controls[0].label, "Shut down");
}

// With no capabilities the advice depends on the platform: a Windows PC needs an update, an iPhone
// a setting. The switched-off PC is online and lists every action, so its note must come from
// allow. The offline notes differ as well, since a PC skips late actions while a phone rings when
// it checks in.
TEST_F(DevicesSnapshotTest, SentencesTakeThePlaceOfControls) {
  RemoteDevice off = device("pc", "Office PC", "windows", kAllPower);
  off.allow = false;
  const struct Case {
    RemoteDevice device;
    const char* note;
  } cases[] = {
      {device("pc", "Office PC", "windows", {}), "Update Mirel Pindle on Office PC to control it from here."},
      {device("p", "Phone", "ios", {}),
       "To ring this phone or message it, turn on \"Send phone notifications to your PC\" on the phone (Settings → "
       "General → Set up this phone)."},
      {off, "Remote control is switched off on Office PC. Turn it on there, under Devices."},
      {device("pc", "Office PC", "windows", {"sleep"}, false),
       "Office PC is off or asleep. Timers wait for it; things for right now are skipped if it isn't back within 3 "
       "minutes."},
      {device("p", "Phone", "android", {"ring"}, false),
       "The phone checks in every few seconds while it has internet; it'll ring as soon as it does."},
  };
  for (const Case& c : cases) EXPECT_EQ(card(c.device).note, c.note);
  EXPECT_TRUE(card(off).controls.isEmpty());
  EXPECT_TRUE(card(device("pc", "Office PC", "windows", {})).controls.isEmpty());
}

// Changes one device step by step, so each expectation builds on the fields set before it.
TEST_F(DevicesSnapshotTest, TheStatusLineAndThePowerTimerStrip) {
  RemoteDevice pc = device("pc", "Office PC", "windows", {"shutdown", "cancel"}, false);
  EXPECT_EQ(card(pc).status, "Offline · seen 5 min ago");
  EXPECT_FALSE(card(pc).timer);
  pc.powerAt = (now() - minutes(1)).ms();
  pc.powerAction = QStringLiteral("shutdown");
  EXPECT_FALSE(card(pc).timer) << "a timer in the past shows no strip";
  // 23:00 today is 14 hours ahead of the fixture's clock, so the strip appears, and it stays even
  // with remote control switched off.
  pc.powerAt = dayAt(0, 23).ms();
  pc.allow = false;
  const DeviceCardSnapshot s = card(pc);
  EXPECT_TRUE(s.timer) << "shown where remote control is off too";
  EXPECT_EQ(s.timerText, "Shut down at 11:00 PM");
  EXPECT_EQ(s.timerIcon, remoteLook("shutdown").icon);
  EXPECT_TRUE(s.cancelTimer);
  // The strip itself remains without "cancel" in the capabilities, but it no longer offers to
  // cancel.
  pc.can = {"shutdown"};
  EXPECT_FALSE(card(pc).cancelTimer);
  pc.online = true;
  EXPECT_EQ(card(pc).status, "Online");
}

// The whole card is busy while sleep is on its way, yet the spinner belongs to that one button.
TEST_F(DevicesSnapshotTest, ABusyCardSpinsOnlyTheActionOnItsWay) {
  const DeviceCardSnapshot s = card(device("pc", "Office PC", "windows", kAllPower + QStringList{"message"}), "sleep");
  EXPECT_TRUE(s.busy);
  for (const DeviceControl& c : s.controls) EXPECT_EQ(c.spinning, c.key == u"sleep") << c.key.toStdString();
  EXPECT_FALSE(card(device("pc", "Office PC", "windows", kAllPower)).busy);
}

// A device id is shown as "this device", as a known device's name, or as a fallback. An unknown
// sender uses the command's fromName when "stranger" has no card, and an unknown target or sender
// must never leave a raw id in the line.
TEST_F(DevicesSnapshotTest, LatelyRowsNameTheDevicesAndColourTheStatus) {
  DevicesFacts f = signedInWith({device("pc", "Office PC", "windows", kAllPower)});
  RemoteCommand timed = command(9, "pc", "me", "shutdown", "scheduled");
  timed.at = dayAt(0, 23).ms();
  RemoteCommand note = command(8, "gone", "pc", "message", "done");
  note.text = QStringLiteral("Dinner is ready");
  note.result = QStringLiteral("Shown on the PC.");
  // The last command has a status the page doesn't know, "odd", which must come out as a red
  // Failed row instead of an empty one.
  f.recent = {command(10, "pc", "me", "sleep", "pending"), timed, note,
              command(7, "pc", "me", "lock", "refused"), command(6, "pc", "me", "lock", "expired"),
              command(5, "pc", "me", "lock", "failed"), command(4, "pc", "stranger", "lock", "odd")};
  const DevicesPageSnapshot s = devicesPageSnapshot(f, settings);
  const struct Row {
    const char* title;
    const char* line;
    RecentTone tone;
  } rows[] = {
      {"Sleep", "From this device to Office PC, 5 min ago · Waiting for Office PC", RecentTone::muted},
      {"Shut down at 11:00 PM", "From this device to Office PC, 5 min ago · Scheduled", RecentTone::green},
      {"Message: \"Dinner is ready\"", "From Office PC to a device, 5 min ago · Done: Shown on the PC.",
       RecentTone::green},
      {"Lock", "From this device to Office PC, 5 min ago · Refused", RecentTone::amber},
      {"Lock", "From this device to Office PC, 5 min ago · Skipped", RecentTone::amber},
      {"Lock", "From this device to Office PC, 5 min ago · Failed", RecentTone::red},
      {"Lock", "From Old tablet to Office PC, 5 min ago · Failed", RecentTone::red},
  };
  // Stops the test on a size mismatch, because the loop indexes rows by the position in s.recent.
  ASSERT_EQ(s.recent.size(), std::size(rows));
  for (qsizetype i = 0; i < s.recent.size(); ++i) {
    EXPECT_EQ(s.recent[i].title, rows[i].title) << i;
    EXPECT_EQ(s.recent[i].line, rows[i].line) << i;
    EXPECT_EQ(s.recent[i].tone, rows[i].tone) << i;
  }
  EXPECT_EQ(s.recent[0].key, "cmd.10");

  f.recent.clear();
  // Ids run from 100 down to 89. The first eight are kept, so the last row is 100 - 7 = 93.
  for (int i = 0; i < 12; ++i) f.recent << command(100 - i, "pc", "me", "lock", "done");
  const DevicesPageSnapshot twelve = devicesPageSnapshot(f, settings);
  ASSERT_EQ(twelve.recent.size(), 8);
  EXPECT_EQ(twelve.recent.last().key, "cmd.93");
}

// The three-minute limit is mentioned only for an immediate power action to an offline PC. A timed
// one, marked by the last argument, waits for the PC, and so does a message even though that
// argument is false.
TEST_F(DevicesSnapshotTest, WhatTheSnackBarSaysAfterASend) {
  const RemoteDevice pc = device("pc", "Office PC", "windows", kAllPower);
  EXPECT_EQ(remoteSentText(pc, true, "shutdown", false), "Shut down sent to Office PC.");
  EXPECT_EQ(remoteSentText(pc, false, "sleep", false),
            "Sleep sent. Office PC is offline, so it happens when it comes back (within 3 minutes, or it is skipped).");
  EXPECT_EQ(remoteSentText(pc, false, "shutdown", true),
            "Shut down sent. Office PC is offline, so it happens when it comes back.");
  EXPECT_EQ(remoteSentText(pc, false, "message", false),
            "Message sent. Office PC is offline, so it happens when it comes back.");
}

TEST_F(DevicesSnapshotTest, OnlyTheFourDrasticActionsAskFirst) {
  // Goes through all ten actions, so one that starts or stops asking by mistake is caught either
  // way.
  for (const QString& action : kAllPower + QStringList{"ring", "cancel", "message"})
    EXPECT_EQ(asksFirst(action), action == u"shutdown" || action == u"restart" || action == u"hibernate" ||
                                     action == u"signOut")
        << action.toStdString();
  const RemoteDevice pc = device("pc", "Office PC", "windows", kAllPower);
  EXPECT_EQ(remoteConfirmTitle(pc, "shutdown"), "Shut down Office PC now?");
  // Restart and sign out give different warning times, about 45 seconds against 15, so each has
  // its own expected text.
  EXPECT_EQ(remoteConfirmText(pc, "restart"),
            "Office PC says so out loud, waits about 45 seconds, then restarts. You can still cancel it here or on the PC.");
  EXPECT_EQ(remoteConfirmText(pc, "signOut"),
            "Office PC says so, then does it in 15 seconds. You can still cancel it here or on the PC.");
}

TEST_F(DevicesSnapshotTest, LooksAndStoredNames) {
  EXPECT_EQ(remoteLook("screenOff").label, "Screen off");
  EXPECT_EQ(remoteLook("cancel").label, "Cancel timer");
  // An action without an entry of its own shows its raw name and a general icon, so a command this
  // build doesn't know can still be listed.
  EXPECT_EQ(remoteLook("selfDestruct").label, "selfDestruct");
  EXPECT_EQ(remoteLook("selfDestruct").icon, "bolt");
  const struct {
    const char* answer;
    const char* stored;
  } names[] = {{"  Den  ", "Den"}, {"ThisHost", ""}, {"", ""}, {"  ThisHost ", ""}};
  // The answer is trimmed before it is compared with the host name. "  ThisHost " therefore stores
  // as empty, the same as leaving the field blank, while "  Den  " stores "Den".
  for (const auto& n : names) EXPECT_EQ(remoteNameToStore(n.answer, "ThisHost"), n.stored) << n.answer;
}

// The schedule dialog's choice.

TEST_F(DevicesSnapshotTest, TheScheduleDialogStartsOnTheFirstPowerAction) {
  // The device reports lock before sleep, but the choices come out in the dialog's own order, and
  // message is dropped because it can't be scheduled.
  const RemoteScheduleChoice sleepy = remoteScheduleStart(device("pc", "Den", "linux", {"lock", "message", "sleep"}));
  EXPECT_EQ(sleepy.choices, (QStringList{"sleep", "lock"}));
  EXPECT_EQ(sleepy.action, "sleep");
  EXPECT_FALSE(sleepy.afterAWhile);
  EXPECT_EQ(sleepy.timeOfDay, QTime(23, 0));
  EXPECT_EQ(sleepy.minutes, 60);
  QStringList labels;
  // Delays under an hour are labelled in minutes and longer ones in hours, so 90 becomes "1.5 h".
  for (int m : kRemoteScheduleMinutes) labels << remoteScheduleMinutesLabel(m);
  EXPECT_EQ(labels, (QStringList{"15 min", "30 min", "1 h", "1.5 h", "2 h", "3 h"}));
}

// The chosen time must lie strictly ahead. One second before 23:00 still means today, while
// exactly 23:00 already means tomorrow.
TEST_F(DevicesSnapshotTest, ATimeOfDayNotAheadMeansTomorrow) {
  RemoteScheduleChoice choice = remoteScheduleStart(device("pc", "Den", "linux", {"shutdown", "hibernate"}));
  const struct Case {
    Time now;
    const char* at;
  } cases[] = {
      {dayAt(0, 22, 59, 59), "at 11:00 PM"},
      {dayAt(0, 23), "tomorrow at 11:00 PM"},
      {dayAt(0, 23, 0, 30), "tomorrow at 11:00 PM"},
      {dayAt(0, 23, 30), "tomorrow at 11:00 PM"},
  };
  // The cases are in rising time order because the fake clock is advanced from one to the next.
  for (const Case& c : cases) {
    ft.advanceTo(c.now);
    EXPECT_EQ(remoteScheduleExplanation("Den", choice, now(), settings),
              QStringLiteral("Den will shut down %1, with spoken warnings 5 and 1 minutes before. You can cancel it here "
                             "or on the PC.")
                  .arg(QString::fromUtf8(c.at)));
  }
  choice.action = QStringLiteral("hibernate");
  EXPECT_TRUE(remoteScheduleExplanation("Den", choice, now(), settings).startsWith("Den will hibernate "));
  // A delay ignores the time of day. The clock now stands at 23:30, so 90 minutes lead to 1:00 the
  // next day.
  choice.afterAWhile = true;
  choice.minutes = 90;
  EXPECT_EQ(remoteScheduleTarget(choice, now()), now() + minutes(90));
}

TEST_F(DevicesSnapshotTest, OnTheNightsTheClocksChangeItStaysAtElevenPm) {
  // Must come before the cases, since Time::fromLocal reads its arguments in the zone that is set
  // at that moment.
  ScopedTimeZone london("Europe/London");
  RemoteScheduleChoice choice = remoteScheduleStart(device("pc", "Den", "linux", {"shutdown"}));
  // In October the day is 25 hours long, so adding 24 hours to 23:00 would land on 22:00. In March
  // it is 23 hours long, and the same sum would land on midnight. The target has to be worked out
  // from the calendar date and the time of day.
  const struct Case {
    Time now;
    Time target;
  } cases[] = {
      {Time::fromLocal(2025, 10, 25, 23, 30), Time::fromLocal(2025, 10, 26, 23, 0)},
      {Time::fromLocal(2025, 3, 29, 23, 30), Time::fromLocal(2025, 3, 30, 23, 0)},
  };
  for (const Case& c : cases) {
    const Time target = remoteScheduleTarget(choice, c.now);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(target.timeOfDay(), QTime(23, 0));
  }
}

}  // namespace
