/*
 * Runs Notifications against a recorder standing in for the notification server and checks which
 * toasts are shown, which are withdrawn and what a click does. The fixture awaits init() before
 * each test body, by which time the recorder holds the activation callback that the click test
 * calls directly. Alerts go in through present() and withdrawAlert(), and the recorder's vectors
 * show what came out.
 */
#include "core/notifications/notifications.h"

#include "core/notifications/alert_payload.h"
#include "core/notifications/toast_text.h"
#include "core/ports/toast_service.h"
#include "support/await.h"
#include "support/qstring_printer.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mp;
using namespace mp::test;

namespace {

// Records what would reach the notification server.
class RecordingToastService final : public ToastService {
 public:
  struct Shown {
    quint32 id;
    QString title, body, payload;
  };
  bool available = true;
  bool failShows = false;
  std::vector<Shown> shown;
  std::vector<quint32> withdrawn;
  Activation activate;

  // This is a coroutine, so the throw is kept in the task and surfaces where init() awaits it, not
  // at the call.
  QCoro::Task<bool> start(Activation onActivated) override {
    if (!available) throw std::runtime_error("no notification server");
    activate = std::move(onActivated);
    co_return true;
  }
  QCoro::Task<> show(quint32 id, QString title, QString body, QString payload) override {
    if (failShows) throw std::runtime_error("server gone");
    shown.push_back({id, title, body, payload});
    co_return;
  }
  QCoro::Task<> withdraw(quint32 id) override {
    withdrawn.push_back(id);
    co_return;
  }
};

class NotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = &loadUnseeded(f);
    notifications = std::make_unique<Notifications>(*state, service);
    await(notifications->init());
  }
  // Every alert made here has the same key, so they all share one toast id, 228802113.
  ActiveAlertPtr alert(bool inGame = false) {
    return std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = "r:abc:0", .title = "Dentist", .subtitle = "Main St", .offsetMinutes = 90}, .inGame = inGame});
  }

  StateFixture f;
  AppState* state = nullptr;
  RecordingToastService service;
  // Declared after the state fixture and the service it is built on, so it is destroyed before
  // them.
  std::unique_ptr<Notifications> notifications;
};

TEST_F(NotificationsTest, ShowsOneToastPerAlertUnderItsId) {
  ASSERT_TRUE(notifications->ready());
  await(notifications->present(alert()));
  ASSERT_EQ(service.shown.size(), 1u);
  EXPECT_EQ(service.shown[0].id, 228802113u);
  EXPECT_EQ(service.shown[0].title, "Dentist");
  // 90 minutes is 90 / 60 = 1.5 h, and the two escaped bytes are the UTF-8 form of the middle dot.
  EXPECT_EQ(service.shown[0].body, QString::fromUtf8("In 1.5 h \xC2\xB7 Main St"));
  const auto payload = AlertPayload::parse(service.shown[0].payload);
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->key, "r:abc:0");
  EXPECT_EQ(payload->snooze, QList<std::int64_t>({5, 30}));
}

TEST_F(NotificationsTest, NoToastInGameWhenOffOrWhenAlertsAreOffHere) {
  await(notifications->present(alert(true)));
  state->updateSettings([](Settings& s) { s.systemNotifications = false; });
  await(notifications->present(alert()));
  // System notifications go back on first, so alertsHere alone can be what keeps the third toast
  // away.
  state->updateSettings([](Settings& s) {
    s.systemNotifications = true;
    s.alertsHere = AlertsHere::off;
  });
  await(notifications->present(alert()));
  EXPECT_TRUE(service.shown.empty());

  // No toast was shown in this test, so withdrawal cannot depend on a record of earlier shows. The
  // ids are expected in ascending order.
  await(notifications->withdrawAlert({.key = "r:abc:0"}));
  std::vector<quint32> expected;
  for (quint32 i = 0; i < 8; ++i) expected.push_back(228802113u + i);
  EXPECT_EQ(service.withdrawn, expected) << "cancelling still withdraws h … h + 7";
}

TEST_F(NotificationsTest, WithoutAServerNothingIsShownOrWithdrawn) {
  RecordingToastService absent;
  absent.available = false;
  Notifications offline(*state, absent);
  // The exception from start() must end inside init(), which leaves ready() false.
  await(offline.init());
  EXPECT_FALSE(offline.ready());
  await(offline.present(alert()));
  await(offline.withdrawAlert({.key = "r:abc:0"}));
  EXPECT_TRUE(absent.shown.empty());
  EXPECT_TRUE(absent.withdrawn.empty());

  // The fixture's service did start, so here the failure comes from show() alone, and present()
  // must not let it through to await().
  service.failShows = true;
  await(notifications->present(alert()));  // prints "notify failed: " and goes on
}

TEST_F(NotificationsTest, ActivatingAToastActsOnlyOnDoneAndSnooze) {
  state->fireInfo("x", "Mail", {});
  ASSERT_EQ(state->active().size(), 1);
  const QString key = state->active().first()->alert.key;
  service.activate(key, key);  // a click on the body hands the payload back as the action
  service.activate(key, "");
  // With no payload there is no alert to act on, even though the action is a known one.
  service.activate("", "done");
  EXPECT_EQ(state->active().size(), 1) << "clicking a toast changes nothing";
  // The payload here is a bare key, not JSON, and the snooze still finds its alert and takes it
  // off the active list.
  service.activate(key, "snooze:15");
  EXPECT_TRUE(state->active().isEmpty());
}

}  // namespace
