// The updates section over the real updater, fed by a release feed on
// loopback; the installer is a fake that never touches the program.
#include "ui/settings/updates/updates_view.h"

#include "core/async/completion.h"
#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/ports/update_installer.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/updater/updater.h"
#include "support/fakes/fake_desktop.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/clamped_text.h"
#include "ui/settings/frame/settings_write.h"
#include "ui/settings/updates/updates_snapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using namespace mp::test;
using Response = LoopbackHttpServer::Response;

namespace {

// Runs the UpdatesView over a real Updater that talks to a loopback TLS server, while the clock,
// the installer and the full-screen check are fakes. A test sets the server's routes, clicks a
// button in the view and waits until the status label holds the expected text, because the answers
// arrive later. The updater reads the update mode from the fixture's settings, so a mode row
// clicked in the view reaches it that way. The stages go from checking through available,
// downloading and downloaded to installing, and a failed download can be started again without a
// new check.
const QString kFeedApi = "/api/repos/mirel/pindle/releases/latest";
const QString kFeedPackageName = "MirelPindle-0.9.5-linux-x86_64.tar.gz";
const QString kFeedPackageApi = "/api/assets/11";
// Built from the package name, which must stand above it: constants in one file are initialised
// from top to bottom.
const QString kFeedPackageDl = "/dl/v0.9.5/" + kFeedPackageName;
const QString kFeedSums = "/api/assets/12";
// 14 bytes repeated 4000 times make 56,000 bytes, so the stalled download below stops after
// 28,000.
const QByteArray kFeedPackage = QByteArray("package bytes ").repeated(4000);

// Holds the install open until the test ends it.
class HeldInstaller final : public UpdateInstaller {
 public:
  int installs = 0;
  Completion done;
  bool canUpdateItself() const override { return true; }
  QCoro::Task<> install(QString, QString, QString) override {
    // Counted before the wait, so a test can see the install has begun while it is still held
    // open.
    ++installs;
    co_await done;
  }
};

class UpdatesSectionTest : public ::testing::Test {
 protected:
  UpdatesSectionTest() {
    // The server uses a test certificate, so its authority has to be trusted before the first
    // request.
    client.trustCertificates(LoopbackHttpServer::testCa());
    // Set before the view is built, since the view is handed this context.
    fx.context.services.updater = &updater;
    view = std::make_unique<UpdatesView>(fx.context, SettingsWrite(fx.context));
    view->resize(700, 700);
    view->show();
  }
  ~UpdatesSectionTest() override {
    // The view goes first, while the updater it shows still exists.
    view.reset();
    // An install still waiting here would wait on a member that is about to be destroyed, so it is
    // let go first. A test may have ended it already, hence the check.
    if (!installer.done.isDone()) installer.done.finish();
  }

  QString url(const QString& path) const { return server.url(path).toString(); }
  QByteArray releaseFeed(const QString& tag) const {
    // The package is listed with both an API address and a download address, the checksum file
    // with its API address alone.
    const Json body = {
        {"tag_name", toUtf8(tag)},
        {"body", "Faster alerts.\nA calmer widget."},
        {"html_url", toUtf8(url("/web/mirel/pindle/releases/tag/" + tag))},
        {"assets",
         Json::array({Json{{"name", toUtf8(kFeedPackageName)},
                           {"url", toUtf8(url(kFeedPackageApi))},
                           {"browser_download_url", toUtf8(url(kFeedPackageDl))}},
                      Json{{"name", "SHA256SUMS.txt"}, {"url", toUtf8(url(kFeedSums))}}})}};
    return QByteArray::fromStdString(body.dump());
  }
  void publish(const QString& tag = "v0.9.5") {
    server.route(kFeedApi, {.body = releaseFeed(tag)});
    // The line has the usual checksum layout: hex digest, two spaces, file name. It is worked out
    // from the same bytes that are served, so the download matches it.
    server.route(kFeedSums, {.body = QCryptographicHash::hash(kFeedPackage, QCryptographicHash::Sha256).toHex() +
                                     "  " + kFeedPackageName.toLatin1() + "\n"});
    servePackage({.body = kFeedPackage});
  }
  // Both addresses get the same response; otherwise a download that fails at one could still
  // succeed at the other.
  void servePackage(const Response& r) {
    server.route(kFeedPackageApi, r);
    server.route(kFeedPackageDl, r);
  }

  QString status() const { return view->findChild<QLabel*>("updateStatus")->text(); }
  QPushButton* button(const char* name) const { return view->findChild<QPushButton*>(name); }
  // What a button shows: "&&" draws one ampersand.
  QString shownText(const char* name) const { return button(name)->text().replace("&&", "&"); }
  // A widget that does not exist counts as not shown, the same as a hidden one.
  bool shown(const char* name) const {
    auto* w = view->findChild<QWidget*>(name);
    return w && w->isVisible();
  }
  // Waits, with a generous deadline, until `done`.
  static bool until(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30000); }
  // On a timeout the failure message quotes the text the card really has, which tells how far the
  // updater got.
  testing::AssertionResult showsStatus(const QString& text) {
    if (until([&] { return status() == text; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the card says: " << status().toStdString();
  }

  ViewFixture fx;
  QTemporaryDir cache;
  LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
  HttpClient client;
  FakeFullScreenTest fullScreen;
  HeldInstaller installer;
  // Declared after the server, client and fakes it is given, so it is destroyed before them.
  // Version 0.9.4 makes the feed's v0.9.5 newer and v0.9.4 up to date. The mode is passed as a
  // function, so a changed setting counts without a new updater.
  Updater updater{client,
                  UpdaterSetup{.apiBase = server.url("/api"),
                               .webBase = server.url("/web"),
                               .owner = "mirel",
                               .repository = "pindle",
                               .downloadSite = server.url("/site"),
                               .downloadFolder = QDir(cache.path()).filePath("updates"),
                               .runningVersion = "0.9.4"},
                  UpdaterPorts{.updateMode = [this] { return settingText(fx.settings().updateMode); },
                               .alertActive = [] { return false; },
                               .fullScreen = &fullScreen,
                               .installer = &installer}};
  std::unique_ptr<UpdatesView> view;
};

TEST_F(UpdatesSectionTest, TheCardFollowsTheUpdaterThroughEveryStage) {
  // In this mode a found release waits for the user, which lets the test look at the "available"
  // card before downloading.
  fx.state().updateSettings([](Settings& s) { s.updateMode = UpdateMode::ask; });
  ASSERT_TRUE(showsStatus("Not checked yet."));
  // The title shows the version the program was built with, not the 0.9.4 given to the updater.
  EXPECT_EQ(view->findChild<QLabel*>("updateTitle")->text(), QStringLiteral("Mirel Pindle " MP_VERSION));
  EXPECT_TRUE(button("checkNow")->isEnabled());
  EXPECT_FALSE(shown("downloadUpdate") || shown("installNow") || shown("whatsNew") || shown("updateProgress"));

  publish("v0.9.4");
  button("checkNow")->click();
  ASSERT_TRUE(showsStatus("You're up to date.\nLast checked now."));

  publish();
  // Replaces the feed route that publish() has just set. Holding the answer keeps the card on
  // "Checking…" long enough to be looked at.
  server.route(kFeedApi, {.body = releaseFeed("v0.9.5"), .hold = true});
  button("checkNow")->click();
  ASSERT_TRUE(showsStatus("Checking…\nLast checked now."));
  EXPECT_FALSE(button("checkNow")->isEnabled());
  // Makes sure the request has reached the server before it is released.
  ASSERT_TRUE(until([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(showsStatus("Version 0.9.5 is available.\nLast checked now."));
  EXPECT_TRUE(button("checkNow")->isEnabled());
  EXPECT_TRUE(shown("downloadUpdate"));
  // The button's own text has "&&", because Qt takes a single ampersand as a shortcut mark.
  EXPECT_EQ(shownText("downloadUpdate"), "Download & install 0.9.5");
  EXPECT_TRUE(shown("whatsNew"));
  EXPECT_EQ(view->findChild<ClampedText*>("releaseNotes")->text(), "Faster alerts.\nA calmer widget.");

  // Half the package, then silence: the card shows the share; a check waits.
  servePackage({.body = kFeedPackage, .stallAfter = kFeedPackage.size() / 2});
  button("downloadUpdate")->click();
  // The card shows the updater's share as a whole percent.
  ASSERT_TRUE(until([&] {
    // The label is compared with the updater's share at the same moment, so the test does not rely
    // on exactly how many bytes have been counted.
    return updater.progress() >= 0.4 &&
           status() == QStringLiteral("Downloading 0.9.5… %1%\nLast checked now.").arg(std::lround(updater.progress() * 100));
  })) << status().toStdString();
  EXPECT_FALSE(button("checkNow")->isEnabled());
  EXPECT_TRUE(shown("updateProgress"));
  EXPECT_FALSE(shown("downloadUpdate"));

  // The stalled source times out and the others refuse: failed, with both ways on.
  servePackage({.status = 404});
  // The 404 routes are set before the clock moves, so further tries after the timeout are refused.
  // These 61 seconds also turn "now" into "1 min ago".
  fx.f.time.advance(seconds(61));
  ASSERT_TRUE(until([&] { return updater.stage() == UpdateStage::failed; }));
  ASSERT_TRUE(showsStatus(
      "Could not update: Couldn't download the update right now (HTTP 404). It will try again by itself.\n"
      "Last checked 1 min ago."));
  EXPECT_TRUE(button("checkNow")->isEnabled());
  EXPECT_TRUE(shown("downloadUpdate"));
  EXPECT_EQ(shownText("downloadUpdate"), "Download & install 0.9.5");

  servePackage({.body = kFeedPackage});
  // The retry starts from the failed card. No new check is made, so the time of the last check
  // stays as it was.
  button("downloadUpdate")->click();
  ASSERT_TRUE(showsStatus(
      "Version 0.9.5 is downloaded and installs as soon as no alert or game is on screen.\nLast checked 1 min ago."));
  EXPECT_TRUE(shown("installNow"));
  EXPECT_FALSE(shown("downloadUpdate"));

  button("installNow")->click();
  ASSERT_TRUE(showsStatus("Installing 0.9.5. Mirel Pindle restarts by itself.\nLast checked 1 min ago."));
  EXPECT_EQ(installer.installs, 1);
  // The exception comes out of the co_await inside install(), and its message ends up in the
  // card's text.
  installer.done.finish(std::make_exception_ptr(std::runtime_error("The package could not be unpacked.")));
  ASSERT_TRUE(showsStatus("Could not update: The package could not be unpacked.\nLast checked 1 min ago."));
}

TEST_F(UpdatesSectionTest, WithUpdatesOffNothingIsCheckedUntilCheckNow) {
  // A newer release is on offer throughout, so the lack of requests comes from the mode and not
  // from an empty server.
  publish();
  view->findChild<QRadioButton*>("off")->click();
  EXPECT_EQ(fx.settings().updateMode, UpdateMode::off);
  ASSERT_TRUE(until([&] { return view->findChild<QRadioButton*>("off")->isChecked(); }));
  updater.start();
  fx.f.time.advance(hours(13));
  // Several rounds of events give a request time to reach the server, if the clock's jump had
  // caused one.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(server.requestsFor(kFeedApi).isEmpty());

  button("checkNow")->click();
  ASSERT_TRUE(showsStatus("Version 0.9.5 is available.\nLast checked now."));
  // Exactly one request: the button works with updates off and sets off no further checks.
  EXPECT_EQ(server.requestsFor(kFeedApi).size(), 1);
}

TEST_F(UpdatesSectionTest, TheModeRowsWriteTheirValue) {
  ASSERT_TRUE(until([&] { return view->findChild<QRadioButton*>("auto")->isChecked(); }));
  view->findChild<QRadioButton*>("ask")->click();
  EXPECT_EQ(fx.settings().updateMode, UpdateMode::ask);
  // The setting is written at once, but the radio buttons follow it later, so the view has to be
  // waited for.
  ASSERT_TRUE(until([&] { return !view->findChild<QRadioButton*>("auto")->isChecked(); }));
  EXPECT_TRUE(view->findChild<QRadioButton*>("ask")->isChecked());
}

TEST(UpdateCardTest, TheShareIsRoundedToAWholePercent) {
  // 0.4249 is 42.49 percent, which rounds to 42 in both the text and the bar.
  const UpdateCard c = updateCard(
      UpdateFacts{.stage = UpdateStage::downloading, .version = QStringLiteral("0.9.5"), .progress = 0.4249}, "0.9.4");
  EXPECT_EQ(c.subtitle, "Downloading 0.9.5… 42%");
  EXPECT_EQ(c.percent, 42);
  EXPECT_FALSE(c.checkEnabled);
  // Without an error text the card says "unknown problem". Without a version there is nothing to
  // offer for download, yet checking again stays possible.
  const UpdateCard failed = updateCard(UpdateFacts{.stage = UpdateStage::failed}, "0.9.4");
  EXPECT_EQ(failed.subtitle, "Could not update: unknown problem");
  EXPECT_TRUE(failed.download.isEmpty());
  EXPECT_TRUE(failed.checkEnabled);
}

}  // namespace
