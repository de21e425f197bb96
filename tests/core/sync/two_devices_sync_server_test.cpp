// Two of the user's computers, each with its own data folder and sync service,
// signed in to one account on the real account server, converge.
#include "core/sync/sync_service.h"

#include "core/shopping/shopping.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/real_server_drive.h"
#include "support/state_items.h"
#include "support/sync_device.h"
#include "support/task_probe.h"

#include "server_harness.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

const QString kTwoDevicesEmail = QStringLiteral("ann@example.org");
const QString kTwoDevicesPassword = QStringLiteral("correct horse battery");

NotePtr findNote(const AppState& state, const QString& id) {
  for (const NotePtr& n : state.notes())
    if (n->id == id) return n;
  return nullptr;
}

ReminderPtr findReminder(const AppState& state, const QString& id) {
  for (const ReminderPtr& r : state.reminders())
    if (r->id == id) return r;
  return nullptr;
}

// Over SQLite and over a private PostgreSQL.
class TwoDevicesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    a = std::make_unique<SyncDevice>(SyncDevice::Options{.syncServer = server.base()});
    b = std::make_unique<SyncDevice>(SyncDevice::Options{.syncServer = server.base()});
    for (SyncDevice* d : {a.get(), b.get()}) {
      d->browser.user = FakeBrowser::User{kTwoDevicesEmail, kTwoDevicesPassword};
      TaskProbe<void> signing(d->service->signIn());
      // Time stands still while the browser fills in the form.
      ASSERT_TRUE(QTest::qWaitFor([&] { return d->browser.formStatus != 0 || signing.done(); }, 60000));
      ASSERT_TRUE(driveWithServer(ft, [&] { return signing.done(); }, seconds(60)));
      ASSERT_EQ(d->service->status(), SyncStatus::idle);
    }
    // Let the rounds that follow sign-in run out; from here on time stands
    // still, so only the test starts rounds.
    ASSERT_TRUE(driveWithServer(
        ft,
        [&] {
          return a->service->lastSync() && b->service->lastSync() && a->service->status() == SyncStatus::idle &&
                 b->service->status() == SyncStatus::idle;
        },
        seconds(30)));
    QTest::qWait(50);
  }

  // One loop on each device, A first.
  void syncBoth() {
    for (SyncDevice* d : {a.get(), b.get()}) {
      await(d->service->syncNow());
      ASSERT_EQ(d->service->status(), SyncStatus::idle) << d->service->lastError().value_or(QString()).toStdString();
    }
  }

  FakeTime ft;
  AccountServer server{{TestAccount{kTwoDevicesEmail, QStringLiteral("Ann"), kTwoDevicesPassword}}, QString::fromStdString(mpt::databaseFor(GetParam()))};
  std::unique_ptr<SyncDevice> a;
  std::unique_ptr<SyncDevice> b;
};

TEST_P(TwoDevicesTest, RecordsSettingsHistoryAndAnsweredAlertsCross) {
  AppState& sa = *a->state;
  AppState& sb = *b->state;

  // A note added on A appears on B.
  sa.upsertNote(std::make_shared<Note>(Note{.id = "n1", .title = "Groceries", .body = "milk"}));
  syncBoth();
  ASSERT_TRUE(findNote(sb, "n1"));
  EXPECT_EQ(findNote(sb, "n1")->body, QStringLiteral("milk"));

  // B deletes a reminder for good; A loses it.
  sa.upsertReminder(std::make_shared<Reminder>(Reminder{.id = "r1", .title = "Call the bank"}));
  syncBoth();
  ASSERT_TRUE(findReminder(sb, "r1"));
  sb.deleteReminder(findReminder(sb, "r1"));
  sb.purgeDeletedReminders();
  syncBoth();
  await(a->service->syncNow());
  EXPECT_FALSE(findReminder(sa, "r1"));

  // One note edited on both: the later edit wins on both.
  auto onA = std::make_shared<Note>(*findNote(sa, "n1"));
  onA->body = QStringLiteral("milk, eggs");
  sa.upsertNote(onA);
  ft.jumpClock(seconds(1));
  auto onB = std::make_shared<Note>(*findNote(sb, "n1"));
  onB->body = QStringLiteral("milk, bread");
  sb.upsertNote(onB);
  await(b->service->syncNow());  // the later edit reaches the server first
  syncBoth();
  EXPECT_EQ(findNote(sa, "n1")->body, QStringLiteral("milk, bread"));
  EXPECT_EQ(findNote(sb, "n1")->body, QStringLiteral("milk, bread"));

  // A settings change reaches B; B's own keys stay.
  sb.updateSettings([](Settings& s) { s.widgetX = 640.0; });
  sa.updateSettings([](Settings& s) {
    s.use24h = true;
    s.widgetX = 10.0;
  });
  syncBoth();
  EXPECT_TRUE(sb.settings().use24h);
  EXPECT_EQ(sb.settings().widgetX, 640.0);

  // A history entry arrives once. (History goes by time: entries newer than the last one sent.)
  ft.jumpClock(seconds(1));
  sa.log(QStringLiteral("done"), QStringLiteral("Watered the plants"));
  syncBoth();
  syncBoth();
  EXPECT_EQ(entriesOf(sb, QStringLiteral("done")).size(), 1);

  // An alert answered on A is cleared on B.
  sa.fireInfo(QStringLiteral("ping"), QStringLiteral("Ping"), QString());
  sb.fireInfo(QStringLiteral("ping"), QStringLiteral("Ping"), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sa.active().isEmpty() && !sb.active().isEmpty(); }));
  ft.jumpClock(seconds(1));
  sa.dismissAlert(sa.active().first());
  syncBoth();
  EXPECT_TRUE(sb.active().isEmpty());

  // A shopping item crosses.
  sa.shopping->add(QStringLiteral("oat milk"));
  syncBoth();
  ASSERT_TRUE(sb.shopping->find(QStringLiteral("oat milk")));

  // Nothing changed: no device hears of anything, and the server's position stays.
  syncBoth();
  const int heardA = a->stateNotifications;
  const int heardB = b->stateNotifications;
  b->flush();
  const Json since = b->storedSyncState()["since"];
  syncBoth();
  EXPECT_EQ(a->stateNotifications, heardA);
  EXPECT_EQ(b->stateNotifications, heardB);
  b->flush();
  EXPECT_EQ(b->storedSyncState()["since"], since);
}

INSTANTIATE_TEST_SUITE_P(Databases, TwoDevicesTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
