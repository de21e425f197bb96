// The Devices page against the real account server: this computer, a second
// computer of the same account carrying commands out over a fake power timer,
// and a scripted phone that speaks the server's protocol by hand.
#include "ui/pages/devices/devices_page_view.h"

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/remote/desktop_commands.h"
#include "core/remote/remote_control.h"
#include "core/state/app_state.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/fakes/fake_account_link.h"
#include "support/fakes/fake_power_timer.h"
#include "support/fakes/scripted_presenter.h"
#include "support/qstring_printer.h"
#include "support/real_server_drive.h"
#include "support/scripted_phone.h"
#include "support/state_fixture.h"
#include "support/state_items.h"
#include "support/sync_device.h"
#include "support/temp_store.h"
#include "ui/kit/switch_tile.h"
#include "ui/pages/devices/device_card.h"
#include "ui/theme/theme.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using namespace mp::test;

namespace {

// One account for all three devices; signIn gets a different device name each time, so the server
// sees them as separate devices of the same user.
const TestAccount kAnn{QStringLiteral("ann@example.org"), QStringLiteral("Ann"), QStringLiteral("correct horse battery")};

// Signs three devices in to one server. The page under test belongs to desk and sends through
// remote; office answers through a fake link with the real desktop command code; phone is driven
// by hand. SetUp returns only once both other devices have cards, so a test may use card("Office
// PC") and card("Phone") without a null check.
class DevicesOnTheServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves SetUp early and the test body does not run, but TearDown still does, with
    // page null.
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    desk = std::make_unique<SyncDevice>(
        SyncDevice::Options{.syncServer = server.base(), .token = server.signIn(kAnn, QStringLiteral("Desk"))});
    ASSERT_TRUE(desk->service->signedIn());
    remote = std::make_unique<RemoteControl>(*desk->service, *desk->state, desk->http, *desk->store);
    remote->start();
    // The id arrives from the server some time after start(), so wait for it before the next
    // device joins.
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote->myId.has_value(); }, 10000));

    // The name is set before office starts, because the tests find the card by "Office PC".
    officeState.updateSettings([](Settings& s) { s.remoteName = QStringLiteral("Office PC"); });
    officeLink.setServer(server.base());
    officeLink.setToken(server.signIn(kAnn, QStringLiteral("Office")));
    office = std::make_unique<RemoteControl>(officeLink, officeState, http, *officeStore.store);
    // Capabilities and both callbacks are in place before start(), so no command can come in
    // without a handler.
    office->capabilities = desktopCapabilities;
    office->deviceState = [this] { return desktopStatus(timer); };
    // Each command is recorded before it is carried out, so handled shows what arrived, in order,
    // whatever the handler makes of it.
    office->onCommand = [this](RemoteCommand command) {
      handled.append(command);
      return handleOnDesktop(officeState, timer, command);
    };
    office->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return office->myId.has_value(); }, 10000));

    phone = std::make_unique<ScriptedPhone>(http, server.base(), server.signIn(kAnn, QStringLiteral("Phone")));
    phone->hello();

    // This assignment replaces the whole view, services included, so the two services have to be
    // filled in after it.
    context.view = {.state = desk->state.get(), .presenter = &presenter, .theme = &theme};
    context.view.services.sync = desk->service.get();
    context.view.services.remote = remote.get();
    page = std::make_unique<DevicesPage>(context);
    page->resize(900, 900);
    page->show();
    // The page refreshes only while this property is true; without it the wait below would depend
    // on until() alone.
    page->setProperty("shown", true);
    ASSERT_TRUE(until([&] { return card("Office PC") && card("Phone"); }));
  }
  // The page goes while the state, presenter, theme and remote it was given are still alive. After
  // a skip there is no page and reset() does nothing.
  void TearDown() override { page.reset(); }

  // Drives the test's clock and the server until done() holds or the limit passes, and returns
  // whether it held. The page is refreshed before each check, so conditions can read cards and
  // snapshots directly.
  bool until(const std::function<bool()>& done, Duration limit = seconds(60)) {
    return driveWithServer(time(), [&] {
      page->refreshIfDirty();
      return done();
    }, limit, 100);
  }
  FakeTime& time() { return officeFixture.time; }
  // Searches afresh on each call. A card that exists but is hidden counts as absent; visibility is
  // judged relative to the page, not the screen.
  DeviceCard* card(const QString& name) const {
    for (DeviceCard* c : page->findChildren<DeviceCard*>())
      if (c->card().name == name && c->isVisibleTo(page.get())) return c;
    return nullptr;
  }
  bool asked(const QString& question) const { return presenter.asked().contains(question); }
  // For prompts whose ending the test leaves open: "snackbar: Ring sent" matches whatever follows
  // those words.
  bool askedStartingWith(const QString& start) const {
    for (const QString& q : presenter.asked())
      if (q.startsWith(start)) return true;
    return false;
  }
  // Gives a copy of the first row with this title, or nothing while the row has yet to appear, so
  // a polling condition can test it first.
  std::optional<RecentRowSnapshot> recentRow(const QString& title) const {
    for (const RecentRowSnapshot& row : page->snapshot().recent)
      if (row.title == title) return row;
    return std::nullopt;
  }

  // The one clock of the test, and the office computer's state.
  StateFixture officeFixture;
  // Refers into officeFixture, so it has to stay declared below it.
  AppState& officeState = loadUnseeded(officeFixture);
  AccountServer server{{kAnn}};
  FakePowerTimer timer;
  FakeAccountLink officeLink;
  TempStore officeStore;
  QList<RemoteCommand> handled;
  std::unique_ptr<SyncDevice> desk;
  // office and phone are built on this client, and remote on desk. Members are destroyed in
  // reverse order, so both must stay above those three.
  HttpClient http;
  std::unique_ptr<RemoteControl> remote;
  std::unique_ptr<RemoteControl> office;
  std::unique_ptr<ScriptedPhone> phone;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  PageContext context;
  std::unique_ptr<DevicesPage> page;
};

TEST_F(DevicesOnTheServer, RingAMessageAndSleepEachReachTheirDeviceOnce) {
  EXPECT_EQ(card("Phone")->card().controls.size(), 2);
  // Answers are queued before the click that needs them. A snackbar uses one up too, so this false
  // belongs to "Ring sent".
  presenter.answer(false);
  card("Phone")->control("ring")->click();
  ASSERT_TRUE(until([&] { return askedStartingWith("snackbar: Ring sent"); }));
  // take() also empties the phone's list, which is why a later take() can show that nothing came
  // twice.
  QList<RemoteCommand> rang = phone->take();
  ASSERT_EQ(rang.size(), 1);
  EXPECT_EQ(rang[0].action, "ring");

  presenter.onDialog = [](QDialog* d) {
    d->findChild<QPlainTextEdit*>("messageText")->setPlainText("  Dinner is ready  ");
    d->findChild<QPushButton*>("send")->click();
  };
  // Two answers for one click: the first closes the message dialog, the second goes to the
  // snackbar that follows.
  presenter.answer(int(QDialog::Accepted));
  presenter.answer(false);
  card("Office PC")->control("message")->click();
  ASSERT_TRUE(until([&] { return askedStartingWith("snackbar: Message sent"); }));
  EXPECT_TRUE(asked("dialog: remoteMessage"));

  presenter.answer(false);
  card("Office PC")->control("sleep")->click();
  EXPECT_FALSE(askedStartingWith("confirm:")) << "sleep goes at once";
  // Only message and sleep count here; the ring went to the phone and never reached office.
  ASSERT_TRUE(until([&] { return handled.size() == 2; }));
  EXPECT_EQ(handled[0].action, "message");
  EXPECT_EQ(handled[0].text, "Dinner is ready") << "sent trimmed";
  EXPECT_EQ(handled[1].action, "sleep");

  // Lately shows how each went, once the devices answered.
  ASSERT_TRUE(until([&] {
    // Results come back later than the commands go out, so all three rows are polled, each tested
    // for presence before its line is read.
    const auto ring = recentRow("Ring");
    const auto message = recentRow("Message: \"Dinner is ready\"");
    const auto sleep = recentRow("Sleep");
    return ring && ring->line.contains("· Done") && message && message->line.contains("· Done") && sleep &&
           sleep->line.contains("· Done");
  }));
  EXPECT_TRUE(recentRow("Ring")->line.startsWith("From this device to Phone")) << recentRow("Ring")->line.toStdString();
  EXPECT_EQ(recentRow("Sleep")->tone, RecentTone::green);
  // Nothing ran twice.
  time().advance(seconds(8));
  EXPECT_TRUE(phone->take().isEmpty());
  EXPECT_EQ(handled.size(), 2);
  EXPECT_TRUE(presenter.scriptDone());
}

TEST_F(DevicesOnTheServer, AtATimeSetsTheTimerWhoseStripCanCancelIt) {
  // The dialog is confirmed with its defaults untouched: shut down, at 23:00 today. That is what
  // pendingAt() and "11:00 PM" check below.
  presenter.onDialog = [](QDialog* d) {
    EXPECT_EQ(d->objectName(), "remoteSchedule");
    EXPECT_TRUE(d->findChild<QPushButton*>("choice.shutdown")->isChecked());
    d->findChild<QPushButton*>("setIt")->click();
  };
  presenter.answer(int(QDialog::Accepted));
  presenter.answer(false);
  card("Office PC")->control("schedule")->click();
  ASSERT_TRUE(until([&] { return timer.schedules == 1; }));
  EXPECT_EQ(timer.pendingAt(), dayAt(0, 23));
  // A second wait, because the new timer first has to travel back from office as status before the
  // card on desk can show it.
  ASSERT_TRUE(until([&] { return card("Office PC")->card().timer; }));
  EXPECT_EQ(card("Office PC")->card().timerText, "Shut down at 11:00 PM");
  auto* cancel = card("Office PC")->findChild<QPushButton*>("cancelTimer");
  ASSERT_TRUE(cancel && cancel->isVisibleTo(page.get()));

  presenter.answer(false);
  cancel->click();
  ASSERT_TRUE(until([&] { return timer.cancels == 1; }));
  // Cancelling takes the same two steps: the timer stops on office first, and the strip leaves the
  // card once the new status arrives.
  ASSERT_TRUE(until([&] { return !card("Office PC")->card().timer; }));
  EXPECT_TRUE(asked("snackbar: Cancel timer sent to Office PC."));
}

TEST_F(DevicesOnTheServer, SwitchedOffThereTheCardSaysSo) {
  // The setting changes on office only; the card on desk must learn of it through the server.
  officeState.updateSettings([](Settings& s) { s.remoteAllow = false; });
  ASSERT_TRUE(until([&] {
    return card("Office PC")->card().note ==
           "Remote control is switched off on Office PC. Turn it on there, under Devices.";
  }));
  EXPECT_TRUE(card("Office PC")->card().controls.isEmpty());
}

TEST_F(DevicesOnTheServer, WhatTheUserTurnsDownIsNotSent) {
  // "Not now" on the question before a shutdown.
  presenter.answer(false);
  card("Office PC")->control("shutdown")->click();
  ASSERT_TRUE(until([&] { return asked("confirm: Shut down Office PC now?"); }));
  // A message of spaces only.
  presenter.onDialog = [](QDialog* d) {
    d->findChild<QPlainTextEdit*>("messageText")->setPlainText("    ");
    d->findChild<QPushButton*>("send")->click();
  };
  presenter.answer(int(QDialog::Accepted));
  // The next onDialog replaces this one straight after the click, so the dialog has to open within
  // click() for the spaces to be typed.
  card("Office PC")->control("message")->click();
  // A message of 501 characters does not fit: the field keeps 500.
  presenter.onDialog = [](QDialog* d) {
    auto* field = d->findChild<QPlainTextEdit*>("messageText");
    field->setPlainText(QString(501, u'x'));
    EXPECT_EQ(field->toPlainText().size(), 500);
    EXPECT_EQ(d->findChild<QLabel*>("messageCount")->text(), "500/500");
    d->findChild<QPushButton*>("cancel")->click();
  };
  // Stands for a dialog closed without a result, to match the press on "cancel".
  presenter.dismiss();
  card("Office PC")->control("message")->click();
  // There is no event to wait for when nothing should happen. Test time and a little real time
  // pass instead, so that a command sent by mistake could still show up.
  time().advance(seconds(8));
  QTest::qWait(300);
  page->refreshIfDirty();
  EXPECT_FALSE(askedStartingWith("snackbar:"));
  EXPECT_TRUE(handled.isEmpty());
  EXPECT_TRUE(presenter.scriptDone());
}

TEST_F(DevicesOnTheServer, RenamingStoresTheTrimmedNameOrNoneForTheOwnName) {
  // The order matters: "Den" is stored first, so the computer's own name has to clear it again. An
  // empty stored name means the page shows the computer's own name.
  const struct Case {
    QString typed;
    QString stored;
  } cases[] = {{"  Den  ", "Den"}, {AppState::deviceName(), ""}, {"", ""}};
  for (const Case& c : cases) {
    presenter.onDialog = [&](QDialog* d) {
      auto* field = d->findChild<QLineEdit*>("deviceName");
      EXPECT_EQ(field->maxLength(), 40);
      EXPECT_EQ(field->placeholderText(), AppState::deviceName());
      field->setText(c.typed);
      d->findChild<QPushButton*>("save")->click();
    };
    presenter.answer(int(QDialog::Accepted));
    page->findChild<QPushButton*>("rename")->click();
    ASSERT_TRUE(until([&] { return presenter.scriptDone(); }));
    // The answer is used up before the page has acted on it, so let pending events run before
    // reading the setting.
    QCoreApplication::processEvents();
    EXPECT_EQ(desk->state->settings().remoteName, c.stored) << c.typed.toStdString();
  }
  page->refreshIfDirty();
  EXPECT_EQ(page->snapshot().thisName, AppState::deviceName());
}

TEST_F(DevicesOnTheServer, TheRefreshRunsOnlyWhileTheSectionIsShown) {
  EXPECT_TRUE(page->refreshing());
  // No wait follows, so the refresh must start and stop within setProperty() itself.
  page->setProperty("shown", false);
  EXPECT_FALSE(page->refreshing());
  page->setProperty("shown", true);
  EXPECT_TRUE(page->refreshing());
  // The switch writes the setting.
  auto* allow = page->findChild<SwitchTile*>("remoteAllow");
  ASSERT_TRUE(allow && allow->isOn());
  // The switch starts on, so one click turns it off, and the setting is read back without waiting
  // for an event.
  allow->toggle()->click();
  EXPECT_FALSE(desk->state->settings().remoteAllow);
}

}  // namespace
