// Remote control against the real account server: two devices of one account
// and a device of another account.
#include "core/remote/remote_control.h"

#include "core/net/http_client.h"
#include "core/remote/desktop_commands.h"
#include "core/state/app_state.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/fakes/fake_account_link.h"
#include "support/fakes/fake_power_timer.h"
#include "support/state_fixture.h"
#include "support/state_items.h"
#include "support/temp_store.h"

#include <QTest>

#include "server_harness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using test::FakeAccountLink;

namespace {

const test::TestAccount ann{"ann@example.org", "Ann", "correct horse battery"};
const test::TestAccount bob{"bob@example.org", "Bob", "staple gun tornado"};

// Over SQLite and over a private PostgreSQL.
class RemoteOnTheAccountServer : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    desk.setServer(server.base());
    desk.setToken(server.signIn(ann, "Desk"));
    laptop.setServer(server.base());
    laptop.setToken(server.signIn(ann, "Laptop"));
    ASSERT_TRUE(desk.signedIn() && laptop.signedIn());
    state.updateSettings([](Settings& s) { s.remoteName = QStringLiteral("Desk"); });
    sender = std::make_unique<RemoteControl>(laptop, state, http, *laptopStore.store);
  }

  // This computer's service, wired as start-up wires it, over the desk's store.
  // Without the inbox it sends one announcement at the start, none other.
  std::unique_ptr<RemoteControl> startDesk(bool withInbox = true) {
    auto remote = std::make_unique<RemoteControl>(desk, state, http, *deskStore.store);
    remote->capabilities = desktopCapabilities;
    remote->deviceState = [this] { return desktopStatus(timer); };
    if (withInbox)
      remote->onCommand = [this](RemoteCommand command) {
        handled.append(command);
        return handleOnDesktop(state, timer, command);
      };
    remote->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return remote->myId.has_value(); }, 10000)) << "the desk did not announce itself";
    return remote;
  }

  // The desk as the laptop's refreshed device list shows it.
  std::optional<RemoteDevice> deskSeenFromLaptop(const QString& deskId) {
    test::await(sender->refresh());
    for (const RemoteDevice& device : sender->others())
      if (device.id == deskId) return device;
    return std::nullopt;
  }

  // The command as the laptop's recent list shows it once it is no longer pending.
  std::optional<RemoteCommand> answered(const QString& text) {
    std::optional<RemoteCommand> found;
    // Not found by the deadline: the caller's check says so.
    (void)QTest::qWaitFor(
        [&] {
          test::await(sender->refresh());
          for (const RemoteCommand& c : sender->recent)
            if (c.text == text && c.status != u"pending") found = c;
          return found.has_value();
        },
        15000);
    return found;
  }

  std::optional<QString> sendMessage(RemoteControl& from, const QString& to, const QString& text) {
    RemoteDevice target;
    target.id = to;
    return test::await(from.send(target, "message", std::nullopt, text));
  }

  test::AccountServer server{{ann, bob}, QString::fromStdString(mpt::databaseFor(GetParam()))};
  test::StateFixture f;
  AppState& state = test::loadUnseeded(f);
  test::FakePowerTimer timer;
  FakeAccountLink desk;
  FakeAccountLink laptop;
  test::TempStore deskStore;
  test::TempStore laptopStore;
  QList<RemoteCommand> handled;
  // Before the clock and the stores go: an open long poll is dropped with it.
  HttpClient http;
  std::unique_ptr<RemoteControl> sender;
};

TEST_P(RemoteOnTheAccountServer, AMessageRunsOnceAndIsReportedAlsoAcrossRestarts) {
  auto remote = startDesk();
  const QString deskId = *remote->myId;
  const std::optional<RemoteDevice> seen = deskSeenFromLaptop(deskId);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->name, "Desk");
  EXPECT_EQ(seen->platform, "linux");
  EXPECT_TRUE(seen->isPc());
  EXPECT_EQ(seen->can.size(), 9);

  EXPECT_EQ(sendMessage(*sender, deskId, "Dinner's ready"), std::nullopt);
  const std::optional<RemoteCommand> first = answered("Dinner's ready");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, "done");
  EXPECT_EQ(first->result, "Shown on the PC.");
  EXPECT_EQ(first->fromName, "Laptop");
  ASSERT_EQ(handled.size(), 1);
  EXPECT_EQ(handled[0].action, "message");
  EXPECT_EQ(test::entriesOf(state, "other").first()->title, "Message from Laptop");

  // A new service over the same data folder does not run it again.
  remote.reset();
  remote = startDesk();
  EXPECT_EQ(sendMessage(*sender, deskId, "Second"), std::nullopt);
  ASSERT_TRUE(answered("Second"));
  ASSERT_EQ(handled.size(), 2);
  EXPECT_EQ(handled[1].text, "Second");

  // A command sent while the service was stopped runs once after the start.
  remote.reset();
  EXPECT_EQ(sendMessage(*sender, deskId, "While you were away"), std::nullopt);
  remote = startDesk();
  const std::optional<RemoteCommand> queued = answered("While you were away");
  ASSERT_TRUE(queued);
  EXPECT_EQ(queued->status, "done");
  ASSERT_EQ(handled.size(), 3);
  EXPECT_EQ(handled[2].text, "While you were away");
}

TEST_P(RemoteOnTheAccountServer, ADeviceOfAnotherAccountCannotReachIt) {
  auto remote = startDesk();
  FakeAccountLink stranger(server.base(), server.signIn(bob, "Bob's PC"));
  test::TempStore strangerStore;
  RemoteControl other(stranger, state, http, *strangerStore.store);
  EXPECT_EQ(sendMessage(other, *remote->myId, "Let me in"), "That device isn't on your account.");

  // The desk's own account still reaches it, and nothing came before.
  EXPECT_EQ(sendMessage(*sender, *remote->myId, "Hello"), std::nullopt);
  ASSERT_TRUE(answered("Hello"));
  ASSERT_EQ(handled.size(), 1);
  EXPECT_EQ(handled[0].text, "Hello");
}

TEST_P(RemoteOnTheAccountServer, SwitchedOffHereACommandIsRefused) {
  auto remote = startDesk();
  state.updateSettings([](Settings& s) { s.remoteAllow = false; });
  EXPECT_EQ(sendMessage(*sender, *remote->myId, "Are you there?"), std::nullopt);
  const std::optional<RemoteCommand> refused = answered("Are you there?");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, "refused");
  EXPECT_EQ(refused->result, "Remote control is switched off on Desk.");
  EXPECT_TRUE(handled.isEmpty());
  // The desk announces the switch after it has answered: the list shows it a moment later.
  std::optional<RemoteDevice> seen;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        seen = deskSeenFromLaptop(*remote->myId);
        return seen && !seen->allow;
      },
      10000));
  ASSERT_TRUE(seen);
  EXPECT_FALSE(seen->allow);
}

TEST_P(RemoteOnTheAccountServer, WithoutAPowerTimerTheDeskOffersAndAnswersMessagesAndCancelOnly) {
  // As start-up serves it before the power timer exists.
  RemoteControl remote(desk, state, http, *deskStore.store);
  serveOnDesktop(remote, state, nullptr);
  remote.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return remote.myId.has_value(); }, 10000)) << "the desk did not announce itself";
  const std::optional<RemoteDevice> seen = deskSeenFromLaptop(*remote.myId);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->can, (QStringList{"cancel", "message"}));

  const struct Case {
    const char* action;
    const char* text;
    const char* status;
    const char* result;
  } cases[] = {
      {"message", "Dinner's ready", "done", "Shown on the PC."},
      {"cancel", "Cancel it", "done", "Nothing was scheduled."},
      {"shutdown", "Shut it down", "failed", "This computer can't do that."},
  };
  for (const Case& c : cases) {
    RemoteDevice target;
    target.id = *remote.myId;
    ASSERT_EQ(test::await(sender->send(target, c.action, std::nullopt, c.text)), std::nullopt) << c.action;
    const std::optional<RemoteCommand> answer = answered(c.text);
    ASSERT_TRUE(answer) << c.action << " stayed pending";
    EXPECT_EQ(answer->status, c.status) << c.action;
    EXPECT_EQ(answer->result, c.result) << c.action;
  }
  EXPECT_EQ(test::entriesOf(state, "other").first()->title, "Message from Laptop");
}

TEST_P(RemoteOnTheAccountServer, ANewNameReachesTheOtherDevices) {
  // Two announcements under way at once may reach the server in either order.
  auto remote = startDesk(false);
  const QString deskId = *remote->myId;
  state.updateSettings([](Settings& s) { s.remoteName = QStringLiteral("Study"); });
  std::optional<RemoteDevice> seen;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        seen = deskSeenFromLaptop(deskId);
        return seen && seen->name == u"Study";
      },
      10000));
}

INSTANTIATE_TEST_SUITE_P(Databases, RemoteOnTheAccountServer, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
