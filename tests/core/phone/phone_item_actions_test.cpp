// The phone helpers the pages and the alert-gone hook use.
#include "core/phone/apply_phone_settings.h"
#include "core/phone/phone_item_actions.h"

#include "core/alerts/active_alert.h"
#include "core/net/http_client.h"
#include "core/phone/phone_cloud.h"
#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_account_link.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeAccountLink;
using mp::test::FakeTime;
using mp::test::LoopbackHttpServer;
using mp::test::TempStore;

namespace {

// Commands to the phone go over real HTTP to a loopback server that keeps the requests, so the
// tests check what was sent and not just which method was called.
class PhoneItemActionsTest : public testing::Test {
 protected:
  PhoneItemActionsTest() { server.route(QStringLiteral("/phone/command"), {.body = "{\"ok\":true}"}); }

  // The key doubles as the title, because a message without a title or text would be refused. The
  // keys differ within a test, so each call makes a new item, found at the front.
  PhoneItemPtr add(const char* key) {
    EXPECT_TRUE(test::await(hub.receive({{"key", key}, {"title", key}})));
    return hub.items()[0];
  }
  // The command bodies the phone was sent, once `count` arrived.
  QList<QByteArray> commands(qsizetype count) {
    // Sending goes on after the helper returns, so this runs the event loop until enough requests
    // have come. On a timeout the check fails and whatever has arrived is returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() >= count; }));
    QList<QByteArray> bodies;
    for (const auto& request : server.requests()) bodies.append(request.body);
    return bodies;
  }

  FakeTime ft;
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  LoopbackHttpServer server;
  FakeAccountLink account{server.url(QString()).toString(), QStringLiteral("tok")};
  HttpClient client;
  // Declared last because it uses the hub, the account and the client, and so it is destroyed
  // before them.
  PhoneCloud cloud{hub, account, client, [] { return true; }};
};

TEST_F(PhoneItemActionsTest, SettingsSetKeepHoursAndRunTheReceiverOnlyWhenBothSwitchesAreOn) {
  struct Case {
    bool enabled, lan, running;
    const char* expected;  // what the receiver was told
  };
  // The receiver should run when both switches are on. It is told something only if that differs
  // from its present state: on and already running gives no call, and so does off and stopped.
  for (const Case& c : {Case{true, true, false, "start"}, Case{true, true, true, ""}, Case{true, false, true, "stop"},
                        Case{false, true, true, "stop"}, Case{false, true, false, ""}, Case{false, false, false, ""}}) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.lan << c.running);
    std::string told;
    const PhoneLanSwitch lan{.running = [&] { return c.running; },
                             .start = [&] { told += "start"; },
                             .stop = [&] { told += "stop"; }};
    Settings settings;
    settings.phoneEnabled = c.enabled;
    settings.phoneLan = c.lan;
    settings.phoneKeepHours = 6;
    applyPhoneSettings(settings, &hub, lan);
    EXPECT_EQ(told, c.expected);
    EXPECT_EQ(hub.keepHours(), 6);
    hub.setKeepHours(24);
    // The running state is fixed for the case, so if this call did act, the first case would read
    // "startstart".
    applyPhoneSettings(settings, nullptr, lan);  // no hub yet: nothing at all
    EXPECT_EQ(told, c.expected);
  }
  Settings settings;
  settings.phoneKeepHours = 3;
  applyPhoneSettings(settings, &hub);  // no receiver to switch
  EXPECT_EQ(hub.keepHours(), 3);
}

TEST_F(PhoneItemActionsTest, DismissingAsksThePhoneWhileClearOnPhoneIsOn) {
  Settings off;
  off.phoneClearOnPhone = false;
  const PhoneItemPtr quiet = add("k1");
  // The item leaves the hub either way; the setting decides just whether the phone is asked to
  // drop it too.
  dismissPhoneItem(quiet, hub, &cloud, &off);
  EXPECT_TRUE(hub.items().isEmpty());
  clearPhoneItems(hub, &cloud, &off);
  dismissPhoneItem(add("k2"), hub, nullptr, nullptr);  // no feed

  const Settings on;
  dismissPhoneItem(add("k3"), hub, &cloud, &on);
  // The first request the server has seen is for k3, which also shows that the calls for k1 and k2
  // above sent nothing.
  EXPECT_EQ(commands(1), QList<QByteArray>{R"({"action":"dismiss","key":"k3"})"});
  dismissPhoneItem(add("k4"), hub, &cloud, nullptr);  // no settings yet counts as on
  add("k5");
  // Clearing sends one command for the whole list, so k5 gets no dismissal of its own.
  clearPhoneItems(hub, &cloud, &on);
  EXPECT_TRUE(hub.items().isEmpty());
  EXPECT_EQ(commands(3), (QList<QByteArray>{R"({"action":"dismiss","key":"k3"})",
                                            R"({"action":"dismiss","key":"k4"})", R"({"action":"dismissAll"})"}));
}

TEST_F(PhoneItemActionsTest, TheItemBehindAPhoneAlertIsFoundByTheRestOfItsReference) {
  const PhoneItemPtr item = add("k");
  // The reference is the word "phone" followed by the item's id.
  auto alertFor = [](QString ref) { return ActiveAlert{.alert = PlannedAlert{.key = "i:" + ref, .refId = ref}}; };
  EXPECT_EQ(phoneItemOfAlert(alertFor("phone" + item->id), &hub), item);
  EXPECT_EQ(phoneItemOfAlert(alertFor("phone" + item->id), nullptr), nullptr);
  // The prefix alone is not enough without a listed item, and an item's id without the prefix does
  // not count as a phone reference.
  EXPECT_EQ(phoneItemOfAlert(alertFor("phoneUnknown"), &hub), nullptr);
  EXPECT_EQ(phoneItemOfAlert(alertFor(item->id), &hub), nullptr);
  hub.dismiss(item);
  EXPECT_EQ(phoneItemOfAlert(alertFor("phone" + item->id), &hub), nullptr);
}

}  // namespace
