// Renders the updates (downloading, ready, failed), data & backup, about,
// game and hotkeys sections in both palettes, wide and narrow, into PNGs under
// the build folder for a person to look at. The updater is the real one,
// fed from loopback.
#include "core/async/spawn.h"
#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/updater/updater.h"
#include "support/await.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/gallery.h"
#include "support/loopback_http_server.h"
#include "support/view_fixture.h"
#include "ui/kit/page_context.h"
#include "ui/kit/qt_presenter.h"
#include "ui/settings/frame/settings_page.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using namespace mp::test;

namespace {

// This path has to equal the updater's apiBase followed by the owner and repository given in
// ShotUpdater; a change to one of them needs the same change here, or the check finds no release.
const QString kShotApi = "/api/repos/mirel/pindle/releases/latest";
// The file name at the end appears again in the release's asset list and in the checksum line, and
// all three must agree for the download to be matched with its digest.
const QString kShotPackage = "/dl/MirelPindle-0.9.5-linux-x86_64.tar.gz";
const QString kShotSums = "/dl/SHA256SUMS.txt";
// 14 bytes repeated 4000 times make 56000 bytes, enough to stop a download part of the way
// through.
const QByteArray kShotBytes = QByteArray("package bytes ").repeated(4000);

// A release 0.9.5 on loopback and an updater that reads it.
struct ShotUpdater {
  // The body runs after every member is built, so the server can already give out its addresses.
  // The package itself gets no route here, because each stage of the test serves it differently.
  ShotUpdater() {
    // The loopback server speaks TLS with a certificate from the test authority, which the client
    // would otherwise refuse.
    client.trustCertificates(LoopbackHttpServer::testCa());
    const Json release = {
        {"tag_name", "v0.9.5"},
        {"body",
         "Alerts can now wait for the end of a game.\nThe widget remembers its place on every display.\nFaster "
         "start on large calendars.\nFixes a rare double chime after sleep."},
        {"html_url", toUtf8(server.url("/web/release").toString())},
        {"assets", Json::array({Json{{"name", "MirelPindle-0.9.5-linux-x86_64.tar.gz"},
                                     {"url", toUtf8(server.url(kShotPackage).toString())},
                                     {"browser_download_url", toUtf8(server.url(kShotPackage).toString())}},
                                Json{{"name", "SHA256SUMS.txt"}, {"url", toUtf8(server.url(kShotSums).toString())}}})}};
    server.route(kShotApi, {.body = QByteArray::fromStdString(release.dump())});
    // The line has the sha256sum layout of digest, two spaces and file name. The digest is
    // computed from the real bytes, so a complete download passes the check.
    server.route(kShotSums, {.body = QCryptographicHash::hash(kShotBytes, QCryptographicHash::Sha256).toHex() +
                                     "  MirelPindle-0.9.5-linux-x86_64.tar.gz\n"});
  }
  // Keeps the event loop running while it waits, since the updater needs it to make progress, and
  // returns false after 30 seconds.
  bool reach(UpdateStage stage) {
    return QTest::qWaitFor([&] { return updater.stage() == stage; }, 30000);
  }

  // The order of these members matters: the updater is built from the folder, the server and the
  // client, so it is declared last and destroyed first.
  QTemporaryDir cache;
  LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
  HttpClient client;
  // The running version 0.9.4 is below the offered 0.9.5, which is what makes the check end in the
  // available stage. Packages land in the temporary folder and vanish with it.
  Updater updater{client,
                  UpdaterSetup{.apiBase = server.url("/api"),
                               .webBase = server.url("/web"),
                               .owner = "mirel",
                               .repository = "pindle",
                               .downloadSite = server.url("/site"),
                               .downloadFolder = QDir(cache.path()).filePath("updates"),
                               .runningVersion = "0.9.4"},
                  UpdaterPorts{.updateMode = [] { return QStringLiteral("ask"); }}};
};

// Builds a page opened at the given section, with a filled background so that the picture carries
// the palette's own colour. The three turns let posted layout and refresh work run before the page
// is drawn.
std::unique_ptr<SettingsPage> sectionPage(const ViewContext& context, int width, const QString& id) {
  auto p = std::make_unique<SettingsPage>(PageContext{.view = context}, id);
  p->setAutoFillBackground(true);
  p->resize(width, 852);
  p->follow(id, true);
  p->show();
  for (int i = 0; i < 3; ++i) ViewFixture::nextTurn();
  return p;
}

class AppSectionsGallery : public ::testing::Test {
 protected:
  // Each call saves four pictures, two widths in each of two palettes, with names such as
  // settings_data_420_ followed by the palette's tag. The presenter lives on the stack of the
  // callback, so each page is destroyed inside the loop, before it.
  void shoot(const QString& id, const QString& name, const std::function<void()>& prepare = {}) {
    inBothPalettes(theme, current, fx.context, [&](const QString& tag) {
      QtPresenter presenter(theme);
      current.presenter = &presenter;
      current.services.desktop = &desktop;
      if (prepare) prepare();
      for (const int width : {1360, 420}) {
        auto p = sectionPage(current, width, id);
        saveToGallery(p.get(), QStringLiteral("settings_%1_%2_%3").arg(name).arg(width).arg(tag));
      }
    });
  }

  ViewFixture fx;
  Theme theme;
  ViewContext current;
  FakeDesktopSteps desktop;
};

TEST_F(AppSectionsGallery, TheUpdateCardDownloadingReadyAndFailed) {
  ShotUpdater shot;
  // Set on the fixture's context and not on current, because shoot passes the former to
  // inBothPalettes as the base for each palette.
  fx.context.services.updater = &shot.updater;
  await(shot.updater.check(true));
  ASSERT_EQ(shot.updater.stage(), UpdateStage::available);

  // The server stops after 56000 * 42 / 100 = 23520 bytes, so the progress rests at about 42
  // percent while the pictures are taken.
  shot.server.route(kShotPackage, {.body = kShotBytes, .stallAfter = kShotBytes.size() * 42 / 100});
  // Spawned and not awaited, because the stalled download does not finish until the test moves on.
  spawn(shot.updater.download(), QStringLiteral("gallery download"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shot.updater.progress() >= 0.4; }, 30000));
  shoot(QStringLiteral("updates"), QStringLiteral("updates_downloading"));

  // The route changes before the clock moves, so a new request made once the stall is given up
  // meets a 404 and not another stalled body.
  shot.server.route(kShotPackage, {.status = 404});
  fx.f.time.advance(seconds(61));
  ASSERT_TRUE(shot.reach(UpdateStage::failed));
  shoot(QStringLiteral("updates"), QStringLiteral("updates_failed"));

  // Now the whole body is served and matches the published digest, so a fresh download started
  // from the failed stage can reach ready.
  shot.server.route(kShotPackage, {.body = kShotBytes});
  spawn(shot.updater.download(), QStringLiteral("gallery download"));
  ASSERT_TRUE(shot.reach(UpdateStage::ready));
  shoot(QStringLiteral("updates"), QStringLiteral("updates_ready"));
}

TEST_F(AppSectionsGallery, DataAboutGameAndHotkeys) {
  // Filled in before the first shoot, which hands this desktop to every page it builds.
  desktop.displays = {{QStringLiteral("DP-1"), QStringLiteral("Dell U2720Q"), true},
                      {QStringLiteral("HDMI-1"), QStringLiteral("LG TV"), false}};
  shoot(QStringLiteral("data"), QStringLiteral("data"));
  shoot(QStringLiteral("about"), QStringLiteral("about"));
  shoot(QStringLiteral("game"), QStringLiteral("game"));
  shoot(QStringLiteral("hotkeys"), QStringLiteral("hotkeys"));
}

}  // namespace
