// The account section over the real sync service: against the real account
// server on loopback (the fake browser fills in its sign-in page as a person
// would), and against a scripted server for the failures.
#include "ui/settings/account/account_view.h"

#include "core/json/json.h"
#include "core/sync/sync_service.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/scripted_presenter.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/real_server_drive.h"
#include "support/sync_device.h"
#include "ui/kit/nav_row.h"
#include "ui/theme/theme.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using namespace mp::test;

namespace {

const TestAccount kAnn{QStringLiteral("ann@example.org"), QStringLiteral("Ann Example"),
                       QStringLiteral("correct horse battery")};

QString labelText(QWidget* view, const char* name) {
  auto* l = view->findChild<QLabel*>(QString::fromLatin1(name));
  return l ? l->text() : QStringLiteral("<none>");
}
bool visible(QWidget* view, const char* name) {
  auto* w = view->findChild<QWidget*>(QString::fromLatin1(name));
  return w && w->isVisible();
}
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The section over one device's state and sync service.
struct AccountScreen {
  explicit AccountScreen(SyncDevice& device) {
    context = {.state = device.state.get(), .presenter = &presenter, .theme = &theme};
    context.services.sync = device.service.get();
    view = std::make_unique<AccountView>(context);
    view->resize(600, 500);
    view->show();
    settle();
  }
  QPushButton* button(const char* name) const { return view->findChild<QPushButton*>(QString::fromLatin1(name)); }

  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  ViewContext context;
  std::unique_ptr<AccountView> view;
};

class AccountOnTheServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    device = std::make_unique<SyncDevice>(SyncDevice::Options{.syncServer = server.base()});
    screen = std::make_unique<AccountScreen>(*device);
  }
  void TearDown() override { screen.reset(); }
  bool until(const std::function<bool()>& done) {
    const bool ok = driveWithServer(ft, [&] {
      settle();
      return done();
    }, seconds(60));
    settle();
    return ok;
  }
  void signIn() {
    device->browser.user = FakeBrowser::User{kAnn.email, kAnn.password};
    screen->button("signIn")->click();
    ASSERT_TRUE(until([&] { return device->service->signedIn() && visible(screen->view.get(), "signedIn"); }));
  }

  FakeTime ft;
  AccountServer server{{kAnn}};
  std::unique_ptr<SyncDevice> device;
  std::unique_ptr<AccountScreen> screen;
};

TEST_F(AccountOnTheServerTest, SigningInCanBeCancelledThenSucceedsAndSyncs) {
  QWidget* view = screen->view.get();
  EXPECT_TRUE(visible(view, "signedOut"));
  EXPECT_EQ(screen->button("signIn")->text(), "Sign in");
  screen->button("signIn")->click();
  ASSERT_TRUE(until([&] { return !device->browser.opened.isEmpty(); }));
  EXPECT_TRUE(visible(view, "waiting"));
  EXPECT_FALSE(screen->button("signIn")->isVisible());
  screen->button("cancelSignIn")->click();
  ASSERT_TRUE(until([&] { return device->service->status() == SyncStatus::signedOut; }));
  EXPECT_FALSE(visible(view, "waiting"));
  EXPECT_TRUE(screen->button("signIn")->isVisible());

  signIn();
  EXPECT_TRUE(visible(view, "signedIn"));
  EXPECT_EQ(labelText(view, "accountName"), "Ann Example");
  EXPECT_EQ(labelText(view, "avatar"), "A");
  ASSERT_TRUE(until([&] { return device->service->lastSync().has_value() && device->service->status() == SyncStatus::idle; }));
  EXPECT_TRUE(labelText(view, "accountLine").startsWith("ann@example.org · Synced ")) << labelText(view, "accountLine").toStdString();
  EXPECT_TRUE(visible(view, "cloud"));
}

TEST_F(AccountOnTheServerTest, TheDevicesDialogListsThisComputer) {
  signIn();
  QStringList names;
  screen->presenter.onDialog = [&](QDialog* d) {
    for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("deviceName"))) names << l->text();
  };
  screen->presenter.dismiss();
  screen->button("devices")->click();
  ASSERT_TRUE(until([&] { return !screen->presenter.asked().isEmpty(); }));
  EXPECT_EQ(screen->presenter.asked(), QStringList{"dialog: devicesDialog"});
  EXPECT_EQ(names, QStringList{SyncService::device()});
}

TEST_F(AccountOnTheServerTest, DeletingAsksFirstThenReturnsToTheSignInCard) {
  signIn();
  screen->presenter.answer(false);
  screen->view->findChild<NavRow*>(QStringLiteral("deleteAccount"))->click();
  settle();
  EXPECT_TRUE(device->service->signedIn());
  screen->presenter.answer(true);
  screen->view->findChild<NavRow*>(QStringLiteral("deleteAccount"))->click();
  ASSERT_TRUE(until([&] { return !device->service->signedIn() && visible(screen->view.get(), "signedOut"); }));
  EXPECT_EQ(screen->presenter.asked(), (QStringList{"confirm: Delete your Mirel Pindle account?",
                                                    "confirm: Delete your Mirel Pindle account?"}));
  EXPECT_TRUE(visible(screen->view.get(), "signedOut"));
}

TEST_F(AccountOnTheServerTest, ClosingTheSectionWhileDevicesLoadOpensNoDialog) {
  signIn();
  screen->button("devices")->click();
  screen->view.reset();
  driveFor(seconds(5));
  settle();
  EXPECT_TRUE(screen->presenter.asked().isEmpty());
}

// ---- failures a real server would not give on demand ----

using Response = LoopbackHttpServer::Response;
Response json(int status, const Json& body) {
  const std::string text = dumpCompact(body);
  return {.status = status, .body = QByteArray(text.data(), qsizetype(text.size()))};
}

class AccountFailureTest : public ::testing::Test {
 protected:
  AccountFailureTest() {
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      const auto found = routes.find(request.path());
      return found == routes.end() ? json(404, {{"error", "Not found."}}) : found->second;
    });
  }
  void open() {
    device = std::make_unique<SyncDevice>(
        SyncDevice::Options{.syncServer = server.url(QString()).toString(), .token = QStringLiteral("tok-1")});
    screen = std::make_unique<AccountScreen>(*device);
  }
  void TearDown() override { screen.reset(); }

  FakeTime ft;
  LoopbackHttpServer server;
  std::map<QString, Response> routes;
  std::unique_ptr<SyncDevice> device;
  std::unique_ptr<AccountScreen> screen;
};

TEST_F(AccountFailureTest, ASyncFailureShowsItsSentenceAndTheRedCloud) {
  routes["/sync"] = json(503, Json::object());
  open();
  await(device->service->syncNow());
  settle();
  ASSERT_EQ(device->service->status(), SyncStatus::error);
  // The service's own sentence shows; the row's icon turns red.
  EXPECT_EQ(labelText(screen->view.get(), "accountLine"), *device->service->lastError());
  EXPECT_EQ(screen->view->findChild<QLabel*>(QStringLiteral("cloud"))->accessibleName(), "Sync problem");
}

TEST_F(AccountFailureTest, ARefusedDeletionShowsTheServiceSentenceAndStaysSignedIn) {
  routes["/account"] = json(503, {{"error", "no"}});
  open();
  screen->presenter.answer(true);
  screen->presenter.dismiss();
  screen->view->findChild<NavRow*>(QStringLiteral("deleteAccount"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->presenter.asked().size() == 2; }, 10000));
  EXPECT_EQ(screen->presenter.asked()[1], "snackbar: The service said 503. Try again.");
  EXPECT_TRUE(device->service->signedIn());
  EXPECT_TRUE(visible(screen->view.get(), "signedIn"));
}

TEST_F(AccountFailureTest, AnEmptyDeviceListSaysItCouldNotLoad) {
  routes["/me"] = json(500, Json::object());
  open();
  bool said = false;
  screen->presenter.onDialog = [&](QDialog* d) { said = d->findChild<QLabel*>(QStringLiteral("noDevices")) != nullptr; };
  screen->presenter.dismiss();
  screen->button("devices")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->presenter.asked().isEmpty(); }, 10000));
  EXPECT_TRUE(said);
}

}  // namespace
