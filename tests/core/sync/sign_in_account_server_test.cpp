// Signing in, listing devices, signing out and deleting the account against the
// real account server on loopback, with an account made by its admin command.
#include "core/sync/sync_service.h"

#include "core/net/http_client.h"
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

// The server creates its account from these same values, so the form filled in with them is
// accepted.
const QString kEmail = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("correct horse battery");

// Over SQLite and over a private PostgreSQL.
class AccountServerSignInTest : public ::testing::TestWithParam<std::string> {
 protected:
  // A skip returns before the device is made, and the test body does not run, so no test meets a
  // null device.
  void SetUp() override {
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    device = std::make_unique<SyncDevice>(SyncDevice::Options{.syncServer = server.base()});
  }

  // Signs in as the user would in the browser; the service's status on the way.
  QList<SyncStatus> signIn() {
    QList<SyncStatus> seen;
    // The handler writes to a local list by reference, so it has to be disconnected before this
    // method returns. Otherwise a later status change would write to a list that no longer exists.
    QObject::connect(device->service.get(), &SyncService::changed, device->service.get(),
                     [&] { seen.append(device->service->status()); });
    device->browser.user = FakeBrowser::User{kEmail, kPassword};
    TaskProbe<void> signing(device->service->signIn());
    // Time stands still while the browser fills in the form.
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->browser.formStatus != 0 || signing.done(); }, 60000));
    // Once the form is answered, the fake clock has to move for the sign-in to finish, with the
    // real server given time to reply.
    EXPECT_TRUE(driveWithServer(ft, [&] { return signing.done(); }, seconds(60)));
    EXPECT_FALSE(signing.error());
    QObject::disconnect(device->service.get(), &SyncService::changed, device->service.get(), nullptr);
    return seen;
  }

  // GET /me with `token`, as any client would.
  int meStatus(const QString& token) {
    // A separate client sends the token, so the status is the server's own view of it, whatever
    // the service believes.
    HttpClient http;
    const HttpResponse answer = await(http.send(
        {.url = QUrl(server.base() + QStringLiteral("/me")), .headers = {{"authorization", "Bearer " + token.toUtf8()}}}));
    return answer.status;
  }

  // The order matters: the device is destroyed first, while the server it talks to and the clock
  // still exist.
  FakeTime ft;
  AccountServer server{{TestAccount{kEmail, QStringLiteral("Ann Example"), kPassword}}, QString::fromStdString(mpt::databaseFor(GetParam()))};
  std::unique_ptr<SyncDevice> device;
};

TEST_P(AccountServerSignInTest, ANewUserSignsInAndThisComputerIsListed) {
  SyncService& service = *device->service;
  const QList<SyncStatus> seen = signIn();
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.first(), SyncStatus::signingIn);
  EXPECT_EQ(service.status(), SyncStatus::idle);
  EXPECT_EQ(device->browser.formStatus, 200);
  EXPECT_EQ(service.email(), kEmail);
  EXPECT_EQ(service.name(), QStringLiteral("Ann Example"));
  EXPECT_FALSE(service.lastError());
  const auto entries = entriesOf(*device->state, QStringLiteral("sync"));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0]->title, QStringLiteral("Signed in as ann@example.org"));
  EXPECT_EQ(entries[0]->detail, SyncService::device());

  // The list is fetched from the server here, so it must be awaited before devices() is read.
  await(service.refreshDevices());
  ASSERT_EQ(service.devices().size(), 1);
  EXPECT_EQ(service.devices()[0]["device"], toUtf8(SyncService::device()));
  EXPECT_TRUE(service.devices()[0]["last_seen"].is_number_integer());
}

TEST_P(AccountServerSignInTest, SigningOutRevokesTheTokenAtTheServer) {
  signIn();
  // Kept before signing out, because the service forgets the token. The 200 first shows that it
  // worked, so the 401 afterwards comes from the sign-out.
  const QString token = device->service->token().value_or(QString());
  ASSERT_FALSE(token.isEmpty());
  EXPECT_EQ(meStatus(token), 200);

  await(device->service->signOut());
  EXPECT_EQ(device->service->status(), SyncStatus::signedOut);
  EXPECT_FALSE(device->service->token());
  EXPECT_EQ(meStatus(token), 401);
}

TEST_P(AccountServerSignInTest, DeletingTheAccountRemovesItThere) {
  signIn();
  const QString token = device->service->token().value_or(QString());
  EXPECT_EQ(await(device->service->deleteAccount()), std::nullopt);
  EXPECT_EQ(device->service->status(), SyncStatus::signedOut);
  // The newest entry comes first, ahead of the one from signing in.
  EXPECT_EQ(entriesOf(*device->state, QStringLiteral("sync")).first()->title, QStringLiteral("Account deleted"));
  EXPECT_EQ(meStatus(token), 401);

  // The account's password no longer signs anyone in.
  device->browser.user = FakeBrowser::User{kEmail, kPassword};
  // The form status still holds 200 from the first sign-in, so the wait below looks for a change
  // from 200, not from 0.
  TaskProbe<void> again(device->service->signIn());
  ASSERT_TRUE(QTest::qWaitFor([&] { return device->browser.formStatus != 200 || again.done(); }, 60000));
  EXPECT_EQ(device->browser.formStatus, 401);
  // A refused form does not end the attempt, since the user could try again. It has to be
  // cancelled for the task to finish.
  device->service->cancelSignIn();
  ASSERT_TRUE(driveWithServer(ft, [&] { return again.done(); }, seconds(5)));
}

// No user is set on the fake browser, so the page opens but nobody fills it in. After nine seconds
// the service is still waiting and has opened the page just once. Cancelling counts as the user's
// choice, so no error is kept.
TEST_P(AccountServerSignInTest, CancellingWhileTheFormIsUnansweredEndsSignedOutQuietly) {
  TaskProbe<void> signing(device->service->signIn());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !device->browser.opened.isEmpty(); }, 60000));
  driveFor(seconds(9));
  EXPECT_EQ(device->service->status(), SyncStatus::signingIn);
  ASSERT_EQ(device->browser.opened.size(), 1);
  EXPECT_TRUE(device->browser.opened[0].toString().startsWith(server.base() + QStringLiteral("/auth/google/start?")));
  device->service->cancelSignIn();
  ASSERT_TRUE(driveWithServer(ft, [&] { return signing.done(); }, seconds(5)));
  EXPECT_EQ(device->service->status(), SyncStatus::signedOut);
  EXPECT_FALSE(device->service->lastError());
  EXPECT_FALSE(device->service->token());
}

// Runs every test once for each database. The last argument puts the database's name into the test
// name in place of a number, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, AccountServerSignInTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
