/*
 * Runs LocalVoice through download, unpack and removal of a voice pack, using small bzip2 tar
 * archives served by a loopback TLS server. The fixture records the status at each changed signal,
 * and the progress while downloading, so tests can check the order of states as well as the last
 * one. Held or stalled replies freeze a download midway, and a fake clock stands in for long
 * waits. What counts in the end is the voices folder: a finished pack has a .ready marker, a
 * failed one leaves neither marker nor archive.
 */
#include "core/voice/local_voice.h"

#include "core/net/http_client.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/fakes/fake_neural_voice_engine.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/tar_builder.h"
#include "support/task_probe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace mp;
using namespace mp::test;
using Kind = TarEntry::Kind;

namespace {

// The server matches this whole path, made of the base address given to LocalVoice and the
// archive's name.
const QString kPackPath = "/tts-models/kokoro-multi-lang-v1_0.tar.bz2";
const QString kUnreachable = "Couldn't reach the download. Check the internet connection and try again.";

QByteArray noise(int size) {
  // The fixed seed gives the same bytes on every run, so archive sizes and progress steps repeat.
  QRandomGenerator random(7);
  QByteArray out(size, Qt::Uninitialized);
  for (char& c : out) c = static_cast<char>(random.generate() & 0xff);
  return out;
}

// A pack shaped like the real one, with dummy files; `extra` goes in too.
QByteArray packArchive(bool withModel = true, const QList<TarEntry>& extra = {}) {
  const QByteArray top = "kokoro-multi-lang-v1_0/";
  QList<TarEntry> entries = {
      {.path = top, .kind = Kind::folder},
      {.path = top + "voices.bin", .data = noise(600 * 1024)},  // incompressible: many blocks on the wire
      {.path = top + "tokens.txt", .data = "a 1\n"},
      {.path = top + "espeak-ng-data/phontab", .data = "p"},
      {.path = top + "lexicon-us-en.txt", .data = "hello h@loU\n"},
      {.path = top + "lexicon-gb-en.txt", .data = "hello h@l@U\n"},
  };
  // The mixed case shows that the model file is recognised whatever the case of its name; without
  // this entry the pack counts as incomplete.
  if (withModel) entries.append({.path = top + "Model.ONNX", .data = "onnx"});
  // Extras come last, so they meet a pack folder that already has its proper files.
  entries.append(extra);
  return tarBz2(entries);
}

class LocalVoiceDownloadTest : public ::testing::Test {
 protected:
  LocalVoiceDownloadTest() {
    client.trustCertificates(LoopbackHttpServer::testCa());
    // Connected before any test acts, so the first change is recorded too. Repeats are kept, since
    // progress is told through the same signal.
    QObject::connect(&voice, &LocalVoice::changed, &voice, [this] {
      statuses.push_back(voice.status());
      if (voice.status() == LocalVoiceStatus::downloading) progress.push_back(voice.progress());
    });
  }

  QString file(const QString& name) const { return QDir(voices).filePath(name); }
  QString pack() const { return file("kokoro-multi-lang-v1_0"); }

  // The statuses told, each run of repeats once.
  std::vector<LocalVoiceStatus> statusRuns() const {
    std::vector<LocalVoiceStatus> out;
    for (LocalVoiceStatus s : statuses)
      if (out.empty() || out.back() != s) out.push_back(s);
    return out;
  }

  TaskProbe<bool> startDownload() {
    // The voice is passed as a parameter and not captured: the lambda object is gone once this
    // statement ends, while the coroutine goes on and would be left with dangling captures.
    return TaskProbe<bool>([](LocalVoice& v) -> QCoro::Task<bool> {
      co_await v.download();
      co_return true;
    }(voice));
  }

  void expectFailedWith(const QString& sentence) {
    EXPECT_EQ(voice.status(), LocalVoiceStatus::failed);
    // The placeholder turns a missing error into a readable mismatch instead of an exception.
    EXPECT_EQ(voice.error().value_or("<none>"), sentence);
    EXPECT_FALSE(QFile::exists(file("kokoro-multi-lang-v1_0.tar.bz2.part")));
    EXPECT_FALSE(QFile::exists(file("kokoro-multi-lang-v1_0.tar.bz2")));
    EXPECT_FALSE(QFile::exists(QDir(pack()).filePath(".ready")));
  }

  // Declared first, so the fake clock is in place before the voice is built and is still there
  // when the voice is destroyed.
  FakeTime ft;
  QTemporaryDir root;
  // Only the path is made here; the download has to create the folder itself.
  QString voices = QDir(root.path()).filePath("voices");
  LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
  HttpClient client;
  FakeVoiceEngines engines;
  // Has to stay below the client, server, folder path and engines, because members are built in
  // the order they are declared and this one uses them all.
  LocalVoice voice{client, server.url("/tts-models"), voices, engines.factory()};
  std::vector<LocalVoiceStatus> statuses;
  std::vector<double> progress;
};

using S = LocalVoiceStatus;

TEST_F(LocalVoiceDownloadTest, DownloadsUnpacksAndMarksThePackReady) {
  const QByteArray archive = packArchive();
  server.route(kPackPath, {.body = archive});
  await(voice.download());

  EXPECT_EQ(statusRuns(), (std::vector<S>{S::downloading, S::unpacking, S::ready}));
  EXPECT_EQ(voice.status(), S::ready);
  EXPECT_FALSE(voice.error());
  EXPECT_DOUBLE_EQ(voice.progress(), 1.0);
  // Told in steps of at least one percent, never backwards.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), 0.0);
  // The step is at least 0.01, so equal neighbours fail as well as falling ones.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i] - progress[i - 1], 0.01) << i;

  QFile marker(QDir(pack()).filePath(".ready"));
  ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
  // The fake clock hasn't moved since the download, so the marker's time can be compared to the
  // millisecond.
  EXPECT_EQ(QString::fromUtf8(marker.readAll()), ft.now().local().toString(Qt::ISODateWithMs));
  EXPECT_TRUE(QFile::exists(QDir(pack()).filePath("Model.ONNX")));
  EXPECT_TRUE(QFile::exists(QDir(pack()).filePath("espeak-ng-data/phontab")));
  EXPECT_FALSE(QFile::exists(file("kokoro-multi-lang-v1_0.tar.bz2")));
  EXPECT_FALSE(QFile::exists(file("kokoro-multi-lang-v1_0.tar.bz2.part")));
  // Hidden entries are listed too, so a forgotten temporary file would show up whatever its name.
  EXPECT_EQ(QDir(voices).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"kokoro-multi-lang-v1_0"});

  // Ready: a second download asks nothing.
  const std::size_t told = statuses.size();
  await(voice.download());
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(statuses.size(), told);

  // A fresh start finds the marker.
  LocalVoice again(client, server.url("/tts-models"), voices, engines.factory());
  // This object shares only the folder with the first one, so its ready state can come from
  // nothing but the disk.
  await(again.init());
  EXPECT_EQ(again.status(), S::ready);
}

TEST_F(LocalVoiceDownloadTest, ADownloadWhileDownloadingIsIgnored) {
  server.route(kPackPath, {.body = packArchive(), .hold = true});
  auto first = startDownload();
  // Once the server holds the reply, the first download is sure to be waiting.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(voice.status(), S::downloading);
  // Has to return at once: the reply is released only further down, so a call that joined the
  // first download would hang here.
  await(voice.download());
  EXPECT_EQ(voice.status(), S::downloading);
  server.release();
  ASSERT_TRUE(first.wait());
  EXPECT_EQ(voice.status(), S::ready);
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(LocalVoiceDownloadTest, AnErrorStatusFailsWithItsCode) {
  await(voice.download());  // nothing routed: 404
  expectFailedWith("download failed (404)");
  EXPECT_EQ(statusRuns(), (std::vector<S>{S::downloading, S::failed}));

  // Failed: a new download starts afresh and clears the error.
  server.route(kPackPath, {.body = packArchive()});
  await(voice.download());
  EXPECT_EQ(voice.status(), S::ready);
  EXPECT_FALSE(voice.error());
}

TEST_F(LocalVoiceDownloadTest, ADownloadQuietFor60SecondsCannotReachTheDownload) {
  // The server sends 20000 bytes and falls silent with the connection open. That is about 3
  // percent of the archive, enough for progress to rise above zero.
  server.route(kPackPath, {.body = packArchive(), .stallAfter = 20000});
  auto probe = startDownload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return voice.progress() > 0; }));
  // Lets the last of those bytes arrive first, because each arrival restarts the quiet period and
  // would shift the 60 seconds counted below.
  QTest::qWait(50);
  ft.advance(seconds(59));
  QTest::qWait(50);
  EXPECT_EQ(voice.status(), S::downloading);
  ft.advance(seconds(1));
  ASSERT_TRUE(probe.wait());
  expectFailedWith(kUnreachable);
}

TEST_F(LocalVoiceDownloadTest, APackWithoutAModelIsIncomplete) {
  server.route(kPackPath, {.body = packArchive(false)});
  await(voice.download());
  expectFailedWith("the voice pack is incomplete");
}

TEST_F(LocalVoiceDownloadTest, WithoutALengthTheBodyIsMeasuredAgainstThePacksSize) {
  const QByteArray archive = packArchive();
  server.route(kPackPath, {.body = archive, .omitLength = true});
  await(voice.download());
  expectFailedWith("download was cut short");
  // Without a length the body is compared with the built-in size of 349175808 bytes. The test
  // archive is only about 0.2 percent of that, so it counts as cut short, and progress stays at
  // that fraction after the failure.
  EXPECT_NEAR(voice.progress(), double(archive.size()) / 349'175'808, 1e-9);
}

TEST_F(LocalVoiceDownloadTest, AHostilePackWritesNothingOutsideTheVoicesFolder) {
  const QByteArray outside = QFile::encodeName(QDir(root.path()).filePath("absolute"));
  // Each entry tries another way out of the pack folder: parent steps, an absolute path, a link
  // followed by a file written through it, a hard link and a stray top-level name. They are passed
  // over one by one, and the pack still becomes ready.
  server.route(kPackPath, {.body = packArchive(true, {
                                                         {.path = "../escaped", .data = "x"},
                                                         {.path = "kokoro-multi-lang-v1_0/../../escaped2", .data = "x"},
                                                         {.path = outside, .data = "x"},
                                                         {.path = "kokoro-multi-lang-v1_0/up", .kind = Kind::symlink, .target = ".."},
                                                         {.path = "kokoro-multi-lang-v1_0/up/escaped3", .data = "x"},
                                                         {.path = "kokoro-multi-lang-v1_0/hard", .kind = Kind::hardlink, .target = outside},
                                                         {.path = "stray-top", .data = "x"},
                                                     })});
  await(voice.download());
  EXPECT_EQ(voice.status(), S::ready);
  EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"voices"});
  EXPECT_EQ(QDir(voices).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"kokoro-multi-lang-v1_0"});
  // QDir::System makes the listing include links whose target doesn't exist, which would otherwise
  // go unnoticed.
  QDirIterator it(pack(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(it.nextFileInfo().isSymLink()) << it.filePath().toStdString();
}

TEST_F(LocalVoiceDownloadTest, RemoveStopsADownloadAndANewOneWaitsForItsEnd) {
  server.route(kPackPath, {.body = packArchive(), .hold = true});
  auto first = startDownload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
  // Finishes although the server still holds the reply, so remove doesn't wait for the download to
  // end.
  await(voice.remove());
  EXPECT_EQ(voice.status(), S::missing);

  // Applies to the next request only; the held reply belongs to the first one.
  server.route(kPackPath, {.body = packArchive()});
  auto second = startDownload();
  // The new download shows its status at once, even while it waits for the old one to end.
  EXPECT_EQ(voice.status(), S::downloading);
  server.release();  // the removed download gets its first block and stops
  ASSERT_TRUE(first.wait());
  ASSERT_TRUE(second.wait());
  EXPECT_EQ(voice.status(), S::ready);
  EXPECT_FALSE(voice.error());
  // One request for each download, so the second really fetched the pack again.
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(LocalVoiceDownloadTest, RemoveWhileUnpackingWaitsForTheUnpackAndLeavesNoPack) {
  server.route(kPackPath, {.body = packArchive()});
  // Keeps the removal alive after the slot returns, and its being set stops later signals from
  // starting another.
  std::optional<TaskProbe<bool>> removal;
  // Starting the removal from inside the signal is what makes sure it falls in the unpacking
  // phase, which a wait from outside could miss.
  QObject::connect(&voice, &LocalVoice::changed, &voice, [&] {
    if (voice.status() == S::unpacking && !removal)
      removal.emplace([](LocalVoice& v) -> QCoro::Task<bool> {
        co_await v.remove();
        co_return true;
      }(voice));
  });
  await(voice.download());
  ASSERT_TRUE(removal);
  ASSERT_TRUE(removal->wait());
  EXPECT_EQ(voice.status(), S::missing);
  // The last status told has to be missing as well: an unpack that ends late must not announce
  // ready or failed after the removal.
  EXPECT_EQ(statuses.back(), S::missing);
  EXPECT_FALSE(voice.error());
  EXPECT_EQ(QDir(voices).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(LocalVoiceDownloadTest, RemoveDeletesThePackFolderOnly) {
  server.route(kPackPath, {.body = packArchive()});
  await(voice.download());
  // Put there by hand to show that remove leaves files beside the pack folder alone.
  QFile leftover(file("kokoro-multi-lang-v1_0.tar.bz2.part"));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.close();

  await(voice.remove());
  EXPECT_EQ(voice.status(), S::missing);
  EXPECT_FALSE(QFile::exists(pack()));
  EXPECT_TRUE(QFile::exists(leftover.fileName()));
  // Removal doesn't reset the progress, so a missing pack can still show the 1.0 of its last
  // download.
  EXPECT_DOUBLE_EQ(voice.progress(), 1.0);
  EXPECT_EQ(statuses.back(), S::missing);
}

}  // namespace
