// The updater as the program makes it: a build given no release repository
// never checks; one given a repository first checks 70 s after start, as the
// state's `updateMode` allows.
#include "app/state_updater.h"

#include "core/net/http_client.h"
#include "core/settings/settings.h"
#include "core/updater/built_in_release.h"
#include "support/loopback_http_server.h"
#include "support/state_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

const QString kReleasePath = QStringLiteral("/api/repos/mirel/pindle/releases/latest");

TEST(StateUpdater, ABuildWithoutARepositoryDoesNotUpdateItself) {
  StateFixture f;
  AppState& state = f.load();
  HttpClient http;
  // The build's own addresses, without the repository a release build may name.
  UpdaterSetup setup = builtInReleaseSetup(f.folder());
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
    server.route(kReleasePath, {.status = 404});
    HttpClient http;
    http.trustCertificates(LoopbackHttpServer::testCa());
    const std::unique_ptr<Updater> updater =
        makeStateUpdater(http,
                         UpdaterSetup{.apiBase = server.url(QStringLiteral("/api")),
                                      .webBase = server.url(QStringLiteral("/web")),
                                      .owner = QStringLiteral("mirel"),
                                      .repository = QStringLiteral("pindle"),
                                      .downloadFolder = f.folder() + QStringLiteral("/updates")},
                         state, {});
    ASSERT_NE(updater, nullptr);
    updater->start();
    f.time.advance(Updater::kFirstCheck - seconds(1));
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsFor(kReleasePath).isEmpty());
    f.time.advance(seconds(1));
    if (c.asks) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requestsFor(kReleasePath).isEmpty(); }, 5000))
          << settingText(c.mode).toStdString();
    } else {
      QTest::qWait(200);
      EXPECT_TRUE(server.requestsFor(kReleasePath).isEmpty());
    }
  }
}

}  // namespace
}  // namespace mp::test
