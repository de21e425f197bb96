/*
 * Runs the updater against a local HTTPS server, from asking for the latest release, through
 * finding its checksum and downloading the package, to handing the file to an installer. The
 * fixture's fakes stand in for the browser, the installer and the full-screen test, and record or
 * steer what the updater does. Network traffic is real while timeouts and schedules follow
 * FakeTime, so tests alternate short real waits with jumps of virtual time. Most tests publish a
 * release, run a check, then change routes or the mode and look at the stage, the error and the
 * requests made.
 */
#include "core/updater/updater.h"

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/ports/browser_opener.h"
#include "core/ports/update_installer.h"
#include "core/updater/checksum_text.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_desktop.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/task_probe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;
using Response = LoopbackHttpServer::Response;

namespace {

const QString kApiPath = "/api/repos/mirel/pindle/releases/latest";
const QString kPackageName = "MirelPindle-0.9.5-linux-x86_64.tar.gz";
const QString kPackageApi = "/api/assets/11";
const QString kPackageDl = "/dl/v0.9.5/" + kPackageName;
// The checksum can come from three places: the asset's API address, its download address and the
// download site, tried in that order.
const QString kSumsApi = "/api/assets/12";
const QString kSumsDl = "/dl/v0.9.5/sha256sums.txt";
const QString kSumsSite = "/site/download/SHA256SUMS-0.9.5.txt";
// 14 bytes repeated 2000 times make 28,000, so a transfer can stop halfway with progress already
// showing.
const QByteArray kPackage = QByteArray("package bytes ").repeated(2000);
const QString kNoChecksum = "This release has no checksum yet, so it was not installed. It will be tried again later.";
const QString kDamaged = "The download was damaged (checksum mismatch). It will be tried again later.";

QString sha256Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class UpdaterBrowser final : public BrowserOpener {
 public:
  QList<QUrl> opened;
  QCoro::Task<bool> open(QUrl url) override {
    opened.append(url);
    co_return true;
  }
};

// Records each install and reads the file at that moment, so a test can compare the bytes handed
// over even if the file is deleted or replaced later.
class FakeInstaller final : public UpdateInstaller {
 public:
  struct Call {
    QString file;
    QString version;
    QString sha256;
    QByteArray content;
  };
  bool selfUpdating = true;
  QList<Call> calls;
  bool canUpdateItself() const override { return selfUpdating; }
  QCoro::Task<> install(QString file, QString version, QString sha256) override {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    calls.append({file, version, sha256, f.readAll()});
    co_return;
  }
};

class UpdaterTest : public ::testing::Test {
 protected:
  // The server speaks TLS with a test certificate, so the client has to trust its authority before
  // the first request.
  UpdaterTest() { client.trustCertificates(LoopbackHttpServer::testCa()); }

  QString url(const QString& path) const { return server.url(path).toString(); }

  // The release API's answer for `tag` with the package and, optionally, the checksum file.
  QByteArray release(const QString& tag = "v0.9.5", bool withSums = true) const {
    Json assets = Json::array();
    // An entry that isn't an object must be skipped without spoiling the rest of the list.
    assets.push_back("not an object");
    // A package for another platform comes first, so taking the first asset with an address would
    // pick the wrong file.
    assets.push_back({{"name", "MirelPindle-0.9.5-windows-setup.exe"}, {"url", toUtf8(url("/api/assets/10"))}});
    assets.push_back({{"name", toUtf8(kPackageName)},
                      {"url", toUtf8(url(kPackageApi))},
                      {"browser_download_url", toUtf8(url(kPackageDl))}});
    if (withSums)
      assets.push_back({{"name", "SHA256SUMS.txt"}, {"url", toUtf8(url(kSumsApi))}, {"browser_download_url", toUtf8(url(kSumsDl))}});
    // The tag and the notes carry extra white space on purpose: " v0.9.5 " must be read as 0.9.5
    // and the notes as "Faster alerts.".
    const Json body = {{"tag_name", toUtf8(" " + tag + " ")},
                       {"body", "  Faster alerts.\n"},
                       {"html_url", toUtf8(url("/web/mirel/pindle/releases/tag/" + tag))},
                       {"assets", assets}};
    return QByteArray::fromStdString(body.dump());
  }

  QByteArray sums(const QByteArray& forBytes = kPackage) const {
    // The line for another file, the upper-case digest and the "*" before the name are all forms
    // the parser must cope with; the expected digest is lower case.
    return "0000  other.tar.gz\n" + sha256Hex(forBytes).toUpper().toLatin1() + " *" + kPackageName.toLatin1() + "\n";
  }

  // A release 0.9.5 whose checksum and package are served at every address.
  void publish() {
    server.route(kApiPath, {.body = release()});
    server.route(kSumsApi, {.body = sums()});
    server.route(kPackageApi, {.body = kPackage});
    server.route(kPackageDl, {.body = kPackage});
  }

  QStringList requestedPaths() const {
    QStringList paths;
    for (const auto& r : server.requests()) paths.append(r.path());
    return paths;
  }

  // Returns when the whole check has finished. In "auto" mode that includes the download and, if
  // nothing holds it back, the install.
  void check(bool manual = true) { await(updater.check(manual)); }

  FakeTime ft;
  QTemporaryDir temp;
  LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
  HttpClient client;
  FakeFullScreenTest fullScreen;
  UpdaterBrowser browser;
  FakeInstaller installer;
  // The ports read mode and alertActive through lambdas at each call, so a test can change them
  // between checks without building a new updater.
  QString mode = "ask";
  bool alertActive = false;
  int flushes = 0;
  QString downloads = QDir(temp.path()).filePath("cache/MirelPindleUpdate");
  // Declared last because its initialiser uses the server, the client, the downloads path and the
  // fakes, and members are built in declaration order. It is also destroyed first, while the fakes
  // it points to still exist.
  Updater updater{client,
                  UpdaterSetup{.apiBase = server.url("/api"),
                               .webBase = server.url("/web"),
                               .owner = "mirel",
                               .repository = "pindle",
                               .downloadSite = server.url("/site"),
                               .downloadFolder = downloads,
                               .runningVersion = "0.9.4"},
                  UpdaterPorts{.updateMode = [this] { return mode; },
                               .alertActive = [this] { return alertActive; },
                               .flush = [this]() -> QCoro::Task<> {
                                 ++flushes;
                                 co_return;
                               },
                               .fullScreen = &fullScreen,
                               .browser = &browser,
                               .installer = &installer}};
};

TEST_F(UpdaterTest, AsksTheReleaseApiWithItsHeadersAndReadsTheRelease) {
  publish();
  check();
  ASSERT_EQ(server.requestsFor(kApiPath).size(), 1);
  const auto asked = server.requestsFor(kApiPath).front();
  EXPECT_EQ(asked.header("Accept").value_or(""), "application/vnd.github+json");
  EXPECT_EQ(asked.header("User-Agent").value_or(""), "MirelPindle/0.9.4");
  // Virtual time doesn't move during the check, so the stored time can be compared exactly.
  EXPECT_EQ(updater.lastCheck(), ft.now());

  EXPECT_EQ(updater.stage(), UpdateStage::available);
  ASSERT_TRUE(updater.info());
  const UpdateInfo& info = *updater.info();
  EXPECT_EQ(info.version, "0.9.5");
  EXPECT_EQ(info.notes, "Faster alerts.");
  EXPECT_EQ(info.pageUrl, server.url("/web/mirel/pindle/releases/tag/v0.9.5"));
  EXPECT_EQ(info.fileName, kPackageName);
  EXPECT_EQ(info.downloadUrl, server.url(kPackageDl));
  EXPECT_EQ(info.sha256, sha256Hex(kPackage));
  // The order matters, since downloads try the sources in this order. The API address needs the
  // octet-stream Accept header to answer with the file's bytes; the plain download address goes
  // without it.
  ASSERT_EQ(info.sources.size(), 2);
  EXPECT_EQ(info.sources[0], (UpdateSource{server.url(kPackageApi),
                                           {{"User-Agent", "MirelPindle/0.9.4"}, {"Accept", "application/octet-stream"}}}));
  EXPECT_EQ(info.sources[1], (UpdateSource{server.url(kPackageDl), {{"User-Agent", "MirelPindle/0.9.4"}}}));
  // The checksum came from the asset's API address, as bytes.
  ASSERT_EQ(server.requestsFor(kSumsApi).size(), 1);
  EXPECT_EQ(server.requestsFor(kSumsApi).front().header("Accept").value_or(""), "application/octet-stream");
  // "ask": nothing downloaded.
  EXPECT_TRUE(server.requestsFor(kPackageApi).isEmpty());
}

TEST_F(UpdaterTest, ReleasesNotNewerAre404AndOtherStatusesFail) {
  publish();
  check();
  ASSERT_TRUE(updater.info());

  // Nothing published: up to date, the earlier release kept.
  server.route(kApiPath, {.status = 404});
  check();
  EXPECT_EQ(updater.stage(), UpdateStage::upToDate);
  EXPECT_TRUE(updater.info());

  // None of these is newer than the running 0.9.4: the first two compare equal, 0.9.3 is older and
  // an empty tag has no numbers. Unlike a 404, such an answer clears the release found earlier.
  for (const QString tag : {"v0.9.4", "0.9.4-hotfix", "0.9.3", ""}) {
    server.route(kApiPath, {.body = release(tag)});
    check();
    EXPECT_EQ(updater.stage(), UpdateStage::upToDate) << tag.toStdString();
    EXPECT_FALSE(updater.info()) << tag.toStdString();
  }
  server.route(kApiPath, {.body = release("1.0")});
  check();
  EXPECT_EQ(updater.stage(), UpdateStage::available);

  server.route(kApiPath, {.status = 500});
  check();
  EXPECT_EQ(updater.stage(), UpdateStage::failed);
  EXPECT_EQ(updater.error(), "Update check failed (HTTP 500)");
  EXPECT_TRUE(updater.info());  // a failure keeps the release

  // The answer arrives with a good status but is cut-off JSON, so the failure comes from reading
  // it and has its own message.
  server.route(kApiPath, {.body = "[1, 2"});
  check();
  EXPECT_EQ(updater.stage(), UpdateStage::failed);
  EXPECT_EQ(updater.error(), "The update information could not be read.");

  publish();
  check();
  EXPECT_FALSE(updater.error());  // cleared when a check begins
}

// Each case lists the routes that answer; any other path gives 404. The expected requests show
// both the order of the sources and that the search stops at the first usable text. An answer of
// only white space counts as no text.
TEST_F(UpdaterTest, TheChecksumComesFromTheFirstSourceThatGivesText) {
  struct Case {
    const char* what;
    std::map<QString, Response> routes;
    QStringList expectedRequests;
    bool withSums = true;
  };
  const QByteArray text = sums();
  const std::vector<Case> cases = {
      {"the asset's API address", {{kSumsApi, {.body = text}}}, {kSumsApi}},
      {"its download address when the API fails",
       {{kSumsApi, {.status = 403}}, {kSumsDl, {.body = text}}},
       {kSumsApi, kSumsDl}},
      {"the download site after a blank answer",
       {{kSumsApi, {.body = " \n\t"}}, {kSumsDl, {.status = 404}}, {kSumsSite, {.body = text}}},
       {kSumsApi, kSumsDl, kSumsSite}},
      {"the download site when the release has no checksum file", {{kSumsSite, {.body = text}}}, {kSumsSite}, false},
  };
  for (const Case& c : cases) {
    std::map<QString, Response> routes = c.routes;
    routes[kApiPath] = {.body = release("v0.9.5", c.withSums)};
    // The handler keeps its own copy of the routes, because it stays in the server after this
    // round's map is gone.
    server.setHandler([routes](const LoopbackHttpServer::Request& r) {
      const auto it = routes.find(r.path());
      return it == routes.end() ? Response{.status = 404} : it->second;
    });
    const qsizetype before = server.requests().size();
    check();
    EXPECT_EQ(updater.info() ? updater.info()->sha256 : std::nullopt, sha256Hex(kPackage)) << c.what;
    // The extra one skips the request for the release itself, leaving just the checksum requests.
    QStringList asked = requestedPaths().mid(before + 1);
    EXPECT_EQ(asked, c.expectedRequests) << c.what;
  }
}

TEST_F(UpdaterTest, ChecksumLinesMatchTheNameExactlyAndTheLastOneWins) {
  const QString text =
      "AAAA  MirelPindle-0.9.5-linux-x86_64.tar.gz.sig\n"
      "  BBBB *MirelPindle-0.9.5-linux-x86_64.tar.gz  \r\n"
      "lonely\n"
      "CCCC\tMirelPindle-0.9.5-linux-x86_64.tar.gz\n"
      "DDDD  mirelpindle-0.9.5-linux-x86_64.tar.gz\n";
  // Two lines match: BBBB, with a star, trailing blanks and a CRLF ending, and CCCC, separated by
  // a tab. The later one wins, in lower case. The .sig name, the line with a single word and the
  // lower-case name don't match.
  EXPECT_EQ(checksumFor(text, kPackageName), "cccc");
  // Cutting the text before "lonely" removes CCCC, so BBBB becomes the last match.
  EXPECT_EQ(checksumFor(text.left(text.indexOf("lonely")), kPackageName), "bbbb");
  EXPECT_EQ(checksumFor("EEEE  other\n", kPackageName), std::nullopt);

  // Latin-1 unless the content type names a charset.
  EXPECT_EQ(decodeChecksumText("caf\xe9", "text/plain"), QString::fromUtf8("caf\u00e9"));
  EXPECT_EQ(decodeChecksumText("caf\xc3\xa9", "text/plain; charset=\"UTF-8\""), QString::fromUtf8("caf\u00e9"));
  // An unknown charset falls back to Latin-1, so the byte e9 still reads as é.
  EXPECT_EQ(decodeChecksumText("caf\xe9", "text/plain; charset=no-such-set"), QString::fromUtf8("caf\u00e9"));
}

TEST_F(UpdaterTest, WithoutAChecksumTheReleaseIsAvailableButNeverDownloaded) {
  server.route(kApiPath, {.body = release("v0.9.5", false)});
  server.route(kPackageDl, {.body = kPackage});
  check();
  EXPECT_EQ(updater.stage(), UpdateStage::available);
  ASSERT_TRUE(updater.info());
  // A missing checksum doesn't hide the release: the user can still be told of it, and only the
  // download is refused.
  EXPECT_FALSE(updater.info()->sha256);
  EXPECT_EQ(server.requestsFor(kSumsSite).size(), 1);

  await(updater.download());
  EXPECT_EQ(updater.stage(), UpdateStage::failed);
  EXPECT_EQ(updater.error(), kNoChecksum);
  // The refusal comes before any transfer, so the package address sees no request even though it
  // would have answered.
  EXPECT_TRUE(server.requestsFor(kPackageDl).isEmpty());
}

TEST_F(UpdaterTest, EachSourceIsTriedTwiceInTurn) {
  publish();
  check();
  server.route(kPackageApi, {.status = 502});
  server.route(kPackageDl, {.status = 404});
  // Counting from here leaves out the requests made by the check.
  const qsizetype before = server.requests().size();
  await(updater.download());
  EXPECT_EQ(requestedPaths().mid(before), (QStringList{kPackageApi, kPackageDl, kPackageApi, kPackageDl}));
  EXPECT_EQ(updater.stage(), UpdateStage::failed);
  // The message carries the last failure, the 404 of the download address, and not the 502 that
  // came first.
  EXPECT_EQ(updater.error(), "Couldn't download the update right now (HTTP 404). It will try again by itself.");
  EXPECT_EQ(updater.progress(), 0.0);
  EXPECT_FALSE(QFile::exists(QDir(downloads).filePath(kPackageName)));
}

TEST_F(UpdaterTest, ADamagedDownloadIsDeletedAndTheNextSourceTried) {
  publish();
  check();
  // The extra bytes change the digest, so this source answers with status 200 and still fails the
  // check. The download address then supplies the good package.
  server.route(kPackageApi, {.body = "tampered " + kPackage});
  QList<double> progress;
  QObject::connect(&updater, &Updater::changed, &updater, [&] {
    // The signal also comes with other stages, so progress is noted only while downloading.
    if (updater.stage() == UpdateStage::downloading) progress.append(updater.progress());
  });
  await(updater.download());
  EXPECT_EQ(updater.stage(), UpdateStage::ready);
  const QString file = QDir(downloads).filePath(kPackageName);
  EXPECT_EQ(updater.downloadedFile(), file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), kPackage);
  // The download folder is the user's alone.
  EXPECT_EQ(QFile(downloads).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  EXPECT_DOUBLE_EQ(updater.progress(), 1.0);
  EXPECT_TRUE(progress.contains(0.0));
  EXPECT_TRUE(progress.contains(1.0));
  EXPECT_EQ(server.requestsFor(kPackageApi).front().header("Accept").value_or(""), "application/octet-stream");
  EXPECT_FALSE(server.requestsFor(kPackageDl).front().header("Accept").value_or("").contains("octet-stream"));

  // Damaged everywhere: the checksum sentence, no file left.
  server.route(kPackageDl, {.body = "tampered too"});
  await(updater.download());
  EXPECT_EQ(updater.stage(), UpdateStage::failed);
  EXPECT_EQ(updater.error(), kDamaged);
  EXPECT_FALSE(QFile::exists(file));
}

// Two limits are at work: 60 s without new data once a body has begun, and 30 s without a response
// head. Each round steps to one second before a limit, sees no move to the next source, then adds
// the last second. Two rounds cover both tries of both sources.
TEST_F(UpdaterTest, AStalledOrSilentSourceTimesOut) {
  publish();
  check();
  // The first source sends half and goes quiet; the second never sends a head.
  server.route(kPackageApi, {.body = kPackage, .stallAfter = kPackage.size() / 2});
  server.route(kPackageDl, {.body = kPackage, .hold = true});
  // The updater is passed as a parameter, not captured: the lambda object is a temporary that dies
  // at the end of this statement, while the coroutine runs on and keeps its parameters. A probe is
  // used because the test must move the clock while the download is still waiting.
  auto probe = TaskProbe<bool>([](Updater& u) -> QCoro::Task<bool> {
    co_await u.download();
    co_return true;
  }(updater));
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return updater.progress() > 0; })) << attempt;
    // Real time for the network events to arrive; the virtual clock stands still meanwhile, so
    // this uses up none of the timeout.
    QTest::qWait(30);
    ft.advance(seconds(59));
    QTest::qWait(30);
    // In round 0 the second source has had no request yet, in round 1 just the one from the round
    // before.
    EXPECT_EQ(server.requestsFor(kPackageDl).size(), attempt) << attempt;
    ft.advance(seconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == attempt + 1; })) << attempt;
    ft.advance(seconds(29));
    QTest::qWait(30);
    EXPECT_EQ(server.requestsFor(kPackageApi).size(), attempt + 1) << attempt;
    ft.advance(seconds(1));
  }
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(updater.stage(), UpdateStage::failed);
  EXPECT_EQ(updater.error(), "Couldn't download the update right now (timed out). It will try again by itself.");
}

TEST_F(UpdaterTest, TheModeDecidesWhatAnAutomaticCheckDoes) {
  publish();
  mode = "off";
  check(false);
  // An automatic check in "off" mode doesn't even ask for the release, so the stage stays idle.
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_EQ(updater.stage(), UpdateStage::idle);
  check(true);  // "Check now" still checks
  EXPECT_EQ(updater.stage(), UpdateStage::available);
  EXPECT_TRUE(server.requestsFor(kPackageApi).isEmpty());

  mode = "ask";
  check(false);
  EXPECT_EQ(updater.stage(), UpdateStage::available);
  EXPECT_TRUE(server.requestsFor(kPackageApi).isEmpty());
  EXPECT_TRUE(installer.calls.isEmpty());

  mode = "auto";
  check(false);
  // This is the first request for the package: the checks in "off" and "ask" mode stopped at the
  // release.
  EXPECT_EQ(server.requestsFor(kPackageApi).size(), 1);
  ASSERT_EQ(installer.calls.size(), 1);
  EXPECT_EQ(installer.calls[0].file, QDir(downloads).filePath(kPackageName));
  EXPECT_EQ(installer.calls[0].version, "0.9.5");
  EXPECT_EQ(installer.calls[0].sha256, sha256Hex(kPackage));
  EXPECT_EQ(installer.calls[0].content, kPackage);
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(updater.stage(), UpdateStage::installing);
}

// A downloaded update is tried again every 60 s. The alert blocks it at the check and at 60 s, the
// full-screen window at 120 s, and at 180 s nothing is in the way and it installs.
TEST_F(UpdaterTest, TheQuietInstallWaitsForAlertsAndFullScreenWindows) {
  publish();
  mode = "auto";
  alertActive = true;
  bool gaming = false;
  fullScreen.onTest = [&]() -> QCoro::Task<bool> { co_return gaming; };
  check(false);
  EXPECT_EQ(updater.stage(), UpdateStage::ready);
  EXPECT_TRUE(installer.calls.isEmpty());

  ft.advance(seconds(60));
  EXPECT_TRUE(installer.calls.isEmpty());
  alertActive = false;
  gaming = true;
  ft.advance(seconds(59));
  EXPECT_TRUE(installer.calls.isEmpty());
  ft.advance(seconds(1));
  EXPECT_TRUE(installer.calls.isEmpty());
  gaming = false;
  ft.advance(seconds(60));
  EXPECT_EQ(installer.calls.size(), 1);
  EXPECT_EQ(updater.stage(), UpdateStage::installing);
  // Ten more intervals pass, enough to show a retry timer left running.
  ft.advance(seconds(600));
  EXPECT_EQ(installer.calls.size(), 1);  // the retries stopped
}

TEST_F(UpdaterTest, ACopyThatCannotUpdateItselfOpensTheReleasePage) {
  installer.selfUpdating = false;
  await(updater.openReleasePage());
  // With no release known yet, the general "latest" page is opened.
  EXPECT_EQ(browser.opened, (QList<QUrl>{server.url("/web/mirel/pindle/releases/latest")}));

  publish();
  mode = "auto";
  check(false);
  EXPECT_EQ(updater.stage(), UpdateStage::failed);
  EXPECT_EQ(updater.error(), "This copy can't update itself.");
  EXPECT_TRUE(installer.calls.isEmpty());

  // With a release known, install() opens that release's own page and leaves the installer alone.
  await(updater.install());
  EXPECT_EQ(browser.opened.size(), 2);
  EXPECT_EQ(browser.opened.last(), server.url("/web/mirel/pindle/releases/tag/v0.9.5"));
  EXPECT_TRUE(installer.calls.isEmpty());
}

TEST_F(UpdaterTest, ChecksAfter70SecondsAndThenEverySixHours) {
  publish();
  updater.start();
  ft.advance(seconds(69));
  EXPECT_TRUE(server.requests().isEmpty());
  ft.advance(seconds(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return updater.stage() == UpdateStage::available; }));
  EXPECT_EQ(server.requestsFor(kApiPath).size(), 1);
  // Six hours are 21,600 s, so this stops one second short of the second check.
  ft.advance(seconds(21599));
  QTest::qWait(30);
  EXPECT_EQ(server.requestsFor(kApiPath).size(), 1);
  ft.advance(seconds(1));
  // The advance only starts the check; the request reaches the server through real network events,
  // so the test has to wait for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsFor(kApiPath).size() == 2; }));
}

}  // namespace
