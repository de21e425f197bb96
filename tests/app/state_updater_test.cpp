// The updater as the program makes it: a build given no release repository
// never checks; one given a repository first checks 70 s after start, as the
// state's `updateMode` allows.
#include "app/state_updater.h"
#include "app/updater_offer.h"

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/settings/settings.h"
#include "core/updater/built_in_release.h"
#include "support/await.h"
#include "support/loopback_http_server.h"
#include "support/state_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// The path an updater asks for when its API base ends in "/api": the base, then "/repos/", the
// owner, the repository and "/releases/latest". It has to match the names in loopbackRelease, or
// the server would never count a request.
const QString kReleasePath = QStringLiteral("/api/repos/mirel/pindle/releases/latest");

// The repository mirel/pindle on the loopback server, downloads into the fixture's folder.
UpdaterSetup loopbackRelease(const LoopbackHttpServer& server, const StateFixture& f) {
  return UpdaterSetup{.apiBase = server.url(QStringLiteral("/api")),
                      .webBase = server.url(QStringLiteral("/web")),
                      .owner = QStringLiteral("mirel"),
                      .repository = QStringLiteral("pindle"),
                      .downloadFolder = f.folder() + QStringLiteral("/updates")};
}

TEST(StateUpdater, ABuildWithoutARepositoryDoesNotUpdateItself) {
  StateFixture f;
  AppState& state = f.load();
  HttpClient http;
  // The build's own addresses, without the repository a release build may name.
  UpdaterSetup setup = builtInReleaseSetup(f.folder());
  // Cleared by hand, so the test gives the same result in a build that does name a repository. The
  // maker then returns null instead of an updater that stays idle, so its callers have to expect
  // null.
  setup.owner.clear();
  setup.repository.clear();
  EXPECT_EQ(makeStateUpdater(http, std::move(setup), state, {}), nullptr);
}

TEST(StateUpdater, TheFirstCheckFollowsTheStateUpdateMode) {
  const struct {
    UpdateMode mode;
    bool asks;
  } cases[] = {{UpdateMode::automatic, true}, {UpdateMode::ask, true}, {UpdateMode::off, false}};
  for (const auto& c : cases) {
    StateFixture f;
    AppState& state = f.load();
    state.updateSettings([&](Settings& s) { s.updateMode = c.mode; });
    LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
    // Only the arrival of the request matters here, so the answer can be a plain "not found" with
    // no release to handle.
    server.route(kReleasePath, {.status = 404});
    HttpClient http;
    // The server speaks TLS with a test certificate, so the client has to trust the test authority
    // before it can connect.
    http.trustCertificates(LoopbackHttpServer::testCa());
    const std::unique_ptr<Updater> updater =
        makeStateUpdater(http, loopbackRelease(server, f), state, {});
    ASSERT_NE(updater, nullptr);
    updater->start();
    // Stops one second before the first check is due; the advance after the wait reaches it
    // exactly.
    f.time.advance(Updater::kFirstCheck - seconds(1));
    // The fake clock moves the timers, but a request travels over a real socket. This short real
    // wait gives a request sent too early the time to show up.
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsFor(kReleasePath).isEmpty());
    f.time.advance(seconds(1));
    if (c.asks) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requestsFor(kReleasePath).isEmpty(); }, 5000))
          << settingText(c.mode).toStdString();
    } else {
      // The absence of a request can't be waited for as an event, so the whole 200 ms pass before
      // looking. The branch above returns as soon as the request is there.
      QTest::qWait(200);
      EXPECT_TRUE(server.requestsFor(kReleasePath).isEmpty());
    }
  }
}

TEST(UpdaterOffer, TheBannerSeesTheReleaseTheUpdaterFoundAndStartsItsDownload) {
  StateFixture f;
  AppState& state = f.load();
  state.updateSettings([](Settings& s) { s.updateMode = UpdateMode::ask; });
  LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
  const QString package = QStringLiteral("MirelPindle-99.0.0-linux-x86_64.tar.gz");
  const Json assets = Json::array(
      {{{"name", toUtf8(package)},
        {"url", toUtf8(server.url(QStringLiteral("/api/assets/1")).toString())},
        {"browser_download_url", toUtf8(server.url(QStringLiteral("/dl/") + package).toString())}}});
  server.route(kReleasePath, {.body = QByteArray::fromStdString(Json{{"tag_name", "v99.0.0"}, {"assets", assets}}.dump())});
  HttpClient http;
  http.trustCertificates(LoopbackHttpServer::testCa());
  UpdaterSetup setup = loopbackRelease(server, f);
  // Set by hand so that 99.0.0 is newer whatever version the build itself carries.
  setup.runningVersion = QStringLiteral("1.0.0");
  const std::unique_ptr<Updater> updater = makeStateUpdater(http, std::move(setup), state, {});
  ASSERT_NE(updater, nullptr);
  UpdaterOffer offer(*updater);
  // Attached before the check, so that the signal sent when the release is found is counted.
  QSignalSpy changes(&offer, &UpdateOffer::changed);
  EXPECT_FALSE(offer.available());
  EXPECT_EQ(offer.version(), std::nullopt);

  // Asks directly, without start() and its wait for the first check. The offer then shows the tag
  // "v99.0.0" without its "v".
  await(updater->check(true));
  EXPECT_TRUE(offer.available());
  EXPECT_EQ(offer.version(), std::optional<QString>(QStringLiteral("99.0.0")));
  EXPECT_GE(changes.count(), 1);

  // The signal may come more than once per step, so the test only asks that the count grows from
  // here.
  const int before = changes.count();
  offer.download();
  // Without a checksum published the download stops at once: the updater took it up all the same.
  EXPECT_TRUE(QTest::qWaitFor([&] { return updater->stage() == UpdateStage::failed; }, 10000));
  // A failed download takes the offer back, so the banner has nothing left to start.
  EXPECT_FALSE(offer.available());
  EXPECT_GT(changes.count(), before);
}

}  // namespace
}  // namespace mp::test
