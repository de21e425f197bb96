/*
 * Checks how CloudVoice turns text into requests, plays and stores the replies, and reports
 * failures. The fixture points all three service addresses at one loopback TLS server, so the
 * request path tells which service was meant, and it swaps in a fake player and a recording
 * callback for offline speech. A test routes a reply, speaks, then looks at the server's request
 * list, the cache folder or lastError. Since speak waits for the player to report the end of a
 * chunk, a test has to pump events and finish the chunks itself or through speakThrough.
 */
#include "core/voice/cloud_voice.h"

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/readout/pause_mark.h"
#include "support/fake_audio_player.h"
#include "support/fake_time.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/task_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::FakeAudioPlayback;
using mp::test::LoopbackHttpServer;
using mp::test::TaskProbe;

namespace {

// An unknown key gives a default VoiceOption instead of failing, so a misspelt key shows up only
// in the expectations of the test that used it.
VoiceOption voice(const char* key) {
  for (const auto& v : voiceCatalogue())
    if (v.key() == key) return v;
  return {};
}

TEST(VoiceChunks, SentencesFillChunksAndSeparatorsPause) {
  // Each sentence is exactly 4 characters and the pair with its space is 9, so a limit of 4 forces
  // two chunks while 900 lets them share one.
  EXPECT_EQ(voiceChunks("One. Two.", 4), QList<VoiceChunk>({{"One.", false}, {"Two.", false}}));
  EXPECT_EQ(voiceChunks("One. Two.", 900), QList<VoiceChunk>({{"One. Two.", false}}));
  const QString long_ = QString(1199, 'a') + ".";
  EXPECT_EQ(voiceChunks(long_, 900), QList<VoiceChunk>({{long_, false}})) << "an oversized sentence stays whole";
  // Marks with only blanks between them leave nothing to say, so they must not yield empty chunks.
  EXPECT_TRUE(voiceChunks(QString(kPauseMark) + "  " + kPauseMark, 900).isEmpty());
  // The mark splits text that would fit in one chunk, and sets the flag on the chunk before it;
  // nothing follows the last chunk, so its flag stays false.
  EXPECT_EQ(voiceChunks("First." + QString(kPauseMark) + "Second.", 900),
            QList<VoiceChunk>({{"First.", true}, {"Second.", false}}));
  // Text without a sentence end counts as one sentence, kept whole although its 13 characters
  // exceed the limit of 5.
  EXPECT_EQ(voiceChunks("no end at all", 5), QList<VoiceChunk>({{"no end at all", false}}));
}

class CloudVoiceTest : public ::testing::Test {
 protected:
  CloudVoiceTest() {
    http.trustCertificates(LoopbackHttpServer::testCa());
    const QString base = server.url("").toString();
    // One base address serves all three services, which works because their paths differ. The
    // callback writes text, speaker and speed into offlineCalls, so a test can tell real synthesis
    // from a cache hit.
    cloud = std::make_unique<CloudVoice>(
        http, playback,
        [this](QString text, QString speaker, double speed) -> QCoro::Task<QByteArray> {
          offlineCalls.append(text + "|" + speaker + "|" + QString::number(speed));
          co_return QByteArray("RIFF-offline");
        },
        cache.path() + "/voice-cache", CloudVoice::Addresses{base, base, base});
    // A default reply for tests that don't care about the audio; routing the same path again
    // replaces it.
    server.route("/v1/audio/speech", {.body = "mp3-bytes"});
  }
  // The name has to be the one CloudVoice plays under, or playing() would never turn true here.
  test::FakeAudioPlayer& player() { return playback.fake("mirel-pindle-voice"); }
  // The model is left unset, so requests show the default one. An accent of "none" adds nothing to
  // the prompt, and the 900 ms pause is what the pause test advances its clock by.
  CloudSpeech speech(const QString& text, const char* key = "openai:nova:") {
    return {.text = text, .option = voice(key), .apiKey = "k-1", .accent = "none", .pauseMs = 900};
  }
  // Speaks and lets every chunk play to its end.
  std::optional<std::string> speakThrough(CloudSpeech s) {
    // Each round ends the chunk being played, then waits up to 5 seconds for the next chunk or the
    // end of speak. The result is nullopt when speak ended normally, else the text of its error.
    TaskProbe<bool> probe(wrap(cloud->speak(std::move(s))));
    while (!probe.done()) {
      if (player().playing()) player().finish();
      QCoreApplication::processEvents();
      if (!QTest::qWaitFor([&] { return probe.done() || player().playing(); }, 5000)) break;
    }
    return probe.error();
  }
  // Gives a task without a result a bool, so that TaskProbe<bool> can watch it; an exception from
  // the awaited task passes through and becomes the probe's error.
  static QCoro::Task<bool> wrap(QCoro::Task<> t) {
    co_await std::move(t);
    co_return true;
  }
  // A folder that doesn't exist yet simply gives an empty list.
  QStringList cacheFiles() { return QDir(cache.path() + "/voice-cache").entryList(QDir::Files); }

  QTemporaryDir cache;
  HttpClient http;
  LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
  FakeAudioPlayback playback;
  std::unique_ptr<CloudVoice> cloud;
  QStringList offlineCalls;
};

TEST_F(CloudVoiceTest, SendsEachServiceItsRequest) {
  EXPECT_EQ(speakThrough(speech("Hello there.")), std::nullopt);
  // The first part holds text and no audio, so the reader has to look on to the second. Its data
  // decodes to 4 bytes, and the rate is known only from the mime type.
  server.route("/v1beta/models/gemini-x:generateContent",
               {.body = R"({"candidates":[{"content":{"parts":[{"text":"x"},{"inlineData":{"mimeType":"audio/L16;codec=pcm;rate=22050","data":"AAABAA=="}}]}}]})"});
  auto g = speech("Hi.", "gemini:Kore:");
  g.model = "gemini-x";
  g.accent = "British";
  EXPECT_EQ(speakThrough(g), std::nullopt);
  server.route("/v1/text-to-speech/a/../b", {.body = "mp3"});  // routes match the decoded path
  auto e = speech("Hey.");
  // Built by hand because the id needs slashes and dots: left unescaped, they would turn one path
  // segment into three and change the address.
  e.option = {.provider = "elevenlabs", .id = "a/../b", .name = "X"};
  EXPECT_EQ(speakThrough(e), std::nullopt);

  const auto& r = server.requests();
  // Asserted, not just expected, because the lines below index all three requests.
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0].method, "POST");
  EXPECT_EQ(r[0].header("authorization"), QByteArray("Bearer k-1"));
  // Compared as raw bytes, so the order of the JSON keys counts too.
  EXPECT_EQ(r[0].body, R"({"model":"gpt-4o-mini-tts","voice":"nova","input":"Hello there.","instructions":)"
                       R"("Speak naturally and warmly, like a helpful friend reading out a schedule.","response_format":"mp3"})");
  EXPECT_EQ(r[1].header("x-goog-api-key"), QByteArray("k-1"));
  const Json gemini = parseJson(r[1].body);
  EXPECT_EQ(gemini["contents"][0]["parts"][0]["text"],
            "Speak naturally and warmly, like a helpful friend reading out a schedule. Use a natural British accent."
            " Read this aloud exactly as written:\nHi.");
  EXPECT_EQ(gemini["generationConfig"]["speechConfig"]["voiceConfig"]["prebuiltVoiceConfig"]["voiceName"], "Kore");
  EXPECT_EQ(r[2].target, "/v1/text-to-speech/a%2F..%2Fb?output_format=mp3_44100_128") << "the id stays one segment";
  EXPECT_EQ(r[2].header("xi-api-key"), QByteArray("k-1"));
  EXPECT_EQ(r[2].header("accept"), QByteArray("audio/mpeg"));
  EXPECT_EQ(r[2].body, R"({"text":"Hey.","model_id":"eleven_multilingual_v2"})");

  // Gemini's PCM came back as a WAV at its rate.
  QString wavPath;
  for (const auto& f : cacheFiles())
    if (f.endsWith(".wav")) wavPath = cache.path() + "/voice-cache/" + f;
  QFile wav(wavPath);
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const QByteArray bytes = wav.readAll();
  // The 4 bytes of PCM follow a 44-byte WAV header.
  ASSERT_EQ(bytes.size(), 48);
  EXPECT_EQ(bytes.mid(0, 4), "RIFF");
  // The sample rate sits at byte 24 of a WAV header, in little-endian order.
  EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 22050u);
}

TEST_F(CloudVoiceTest, FailuresBecomeSentences) {
  struct Case {
    const char* key;
    const char* path;
    LoopbackHttpServer::Response response;
    std::string sentence;
  };
  // Together the cases fix where the wording comes from: 401 has a sentence of its own, other
  // statuses use error.message or detail.status from the body, and a body that isn't JSON falls
  // back to the HTTP reason. A 200 without candidates is a failure as well.
  const Case cases[] = {
      {"openai:nova:", "/v1/audio/speech", {.status = 401}, "OpenAI rejected the API key."},
      {"gemini:Kore:", "/v1beta/models/gemini-2.5-flash-preview-tts:generateContent",
       {.status = 500, .body = R"({"error":{"message":"x"}})"}, "Gemini voice error 500: x"},
      {"gemini:Kore:", "/v1beta/models/gemini-2.5-flash-preview-tts:generateContent",
       {.status = 500, .reason = "Broken", .body = "<html>"}, "Gemini voice error 500: Broken"},
      {"gemini:Kore:", "/v1beta/models/gemini-2.5-flash-preview-tts:generateContent",
       {.body = R"({"candidates":[]})"}, "Gemini returned no audio."},
      {"openai:nova:", "/v1/audio/speech", {.status = 503, .body = R"({"detail":{"status":"busy"}})"},
       "OpenAI voice error 503: busy"},
  };
  // The number gives each case its own text, so no case can be answered by audio stored for
  // another.
  int n = 0;
  for (const auto& c : cases) {
    server.route(c.path, c.response);
    const auto error = speakThrough(speech(QString("Case %1.").arg(++n), c.key));
    EXPECT_EQ(error, c.sentence);
    // The same sentence must reach both the caller, as the error, and whoever reads lastError
    // later.
    EXPECT_EQ(cloud->lastError(), QString::fromStdString(c.sentence));
  }
  auto eleven = speech("Rate.");
  eleven.option = {.provider = "elevenlabs", .id = "v1"};
  server.route("/v1/text-to-speech/v1", {.status = 429});
  EXPECT_EQ(speakThrough(eleven), "ElevenLabs: rate limit or no credit left.");
  server.route("/v1/audio/speech", {.body = "mp3"});
  EXPECT_EQ(speakThrough(speech("Fine now.")), std::nullopt);
  EXPECT_EQ(cloud->lastError(), std::nullopt) << "cleared by a speak that ends normally";
}

TEST_F(CloudVoiceTest, RepeatsComeFromTheCache) {
  EXPECT_EQ(speakThrough(speech("Same text.")), std::nullopt);
  const QString file = cache.path() + "/voice-cache/" + cacheFiles().first();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Ageing the file by three days makes it visible whether the second speak renews the time.
  // Pruning goes by that time, so without the renewal a phrase in daily use would be dropped as
  // old.
  f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime);
  f.close();
  EXPECT_EQ(speakThrough(speech("Same text.")), std::nullopt);
  EXPECT_EQ(server.requests().size(), 1) << "no second request";
  EXPECT_GT(QFileInfo(file).lastModified(), QDateTime::currentDateTimeUtc().addSecs(-60)) << "marked as used";

  // The accent changes how the audio sounds, so it has to be part of what identifies a cached
  // file.
  auto accented = speech("Same text.");
  accented.accent = "Irish";
  speakThrough(accented);
  EXPECT_EQ(server.requests().size(), 2);
  auto offline = speech("Same text.", "builtin:af_heart:");
  speakThrough(offline);
  offline.accent = "Irish";
  speakThrough(offline);
  // The callback is never given the accent, yet it runs twice, because the accent separates the
  // cache entries of offline voices too.
  EXPECT_EQ(offlineCalls, QStringList({"Same text.|af_heart|1", "Same text.|af_heart|1"}));
  // Two online and two offline files, one of each without an accent and one with Irish.
  EXPECT_EQ(cacheFiles().size(), 4);
}

TEST(CloudVoicePrune, KeepsTheNewestSixtyMebibytes) {
  QTemporaryDir dir;
  const QDateTime base = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < 7; ++i) {  // 7 × 10 MiB, newest first: f0 … f6
    QFile f(dir.path() + QString("/f%1.mp3").arg(i));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The extra byte puts f0 to f5 at 60 MiB plus one, just over the limit. f6 would still fit
    // beside f0 to f4, but pruning cuts at the first file that crosses and doesn't fill the gap.
    f.resize(10 * 1024 * 1024 + (i == 5 ? 1 : 0));
    // Stamped after the resize, which would otherwise set the time to now.
    f.setFileTime(base.addSecs(-60 * i), QFileDevice::FileModificationTime);
  }
  CloudVoice::_prune(dir.path());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            QStringList({"f0.mp3", "f1.mp3", "f2.mp3", "f3.mp3", "f4.mp3"}))
      << "the file that crossed 60 MiB and every older one go";
}

TEST_F(CloudVoiceTest, PlaysChunksPreparingTheNextAndStopsCleanly) {
  // Has to exist before speak starts, so that the pause and the playback limit run on this clock.
  test::FakeTime time;
  server.route("/v1/audio/speech", {.body = "mp3"});
  const QString text = "First part." + QString(kPauseMark) + "Second part.";
  auto s = speech(text);
  // Below the slowest rate the player is given, so 0.5 is expected further down.
  s.rate = 0.3;
  TaskProbe<bool> probe(wrap(cloud->speak(s)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player().playing(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; })) << "chunk 2 fetched while 1 plays";
  EXPECT_EQ(player().playbackRate(), 0.5);
  player().finish();
  // Real time passes here while the fake clock stands still: speak gets to start its pause timer,
  // and nothing may play before the clock is advanced.
  QTest::qWait(50);
  EXPECT_FALSE(player().playing()) << "the pause comes first";
  time.advance(milliseconds(900));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player().playing(); }));
  // finish() is deliberately not called for the second chunk; after 180 seconds speak takes it as
  // ended and reports no error.
  time.advance(seconds(180));  // a player that never reports the end
  ASSERT_TRUE(probe.wait());
  EXPECT_EQ(probe.error(), std::nullopt);

  // A stop mid-chunk ends speak normally and leaves lastError as it was.
  server.route("/v1/audio/speech", {.status = 401});
  // Leaves an error behind, so the stop below can be seen to keep it, where a normal end would
  // clear it.
  speakThrough(speech("Fails."));
  server.route("/v1/audio/speech", {.body = "mp3"});
  TaskProbe<bool> stopped(wrap(cloud->speak(speech("Long one."))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player().playing(); }));
  TaskProbe<bool> stopping(wrap(cloud->stop()));
  ASSERT_TRUE(stopped.wait());
  EXPECT_EQ(stopped.error(), std::nullopt);
  EXPECT_FALSE(player().playing());
  EXPECT_EQ(cloud->lastError(), QString("OpenAI rejected the API key."));
}

TEST_F(CloudVoiceTest, AudioThatCannotBePlayedFailsAndLeavesTheCache) {
  // A web page where the audio should be: the player cannot decode it.
  server.route("/v1/audio/speech", {.body = "<html>not audio</html>"});
  // The text is the same both times, so a bad file left in the cache would be used by the second
  // attempt and no request would be made.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    TaskProbe<bool> probe(wrap(cloud->speak(speech("Read this."))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().playing(); })) << attempt;
    player().failToPlay();
    ASSERT_TRUE(probe.wait()) << attempt;
    EXPECT_EQ(probe.error(), std::optional<std::string>("Couldn't play the voice audio.")) << attempt;
    EXPECT_EQ(cloud->lastError(), QString("Couldn't play the voice audio.")) << attempt;
    EXPECT_TRUE(cacheFiles().isEmpty()) << attempt;
    EXPECT_EQ(server.requests().size(), attempt) << "fetched again, not taken from the cache";
  }
}

TEST_F(CloudVoiceTest, ListsElevenLabsVoices) {
  // The list holds a bare number, which is skipped, and an accent that isn't a string, which is
  // left out of the description without losing the voice.
  server.route("/v1/voices", {.body = R"({"voices":[
    {"voice_id":"v1","name":"Rachel","labels":{"gender":"female","accent":"american","description":"calm"}},
    7, {"voice_id":"v2","name":"Adam","labels":{"accent":5}}]})"});
  TaskProbe<QList<VoiceOption>> probe(cloud->elevenVoices("el-key"));
  ASSERT_TRUE(probe.wait());
  // Checks that the task gave a value at all before it is dereferenced.
  ASSERT_TRUE(probe.value());
  const auto& voices = *probe.value();
  ASSERT_EQ(voices.size(), 2);
  EXPECT_EQ(voices[0].key(), "elevenlabs:v1:");
  EXPECT_EQ(voices[0].gender, "female");
  EXPECT_EQ(voices[0].description, "american, calm");
  EXPECT_EQ(voices[1].description, "");
  EXPECT_EQ(server.requests().last().header("xi-api-key"), QByteArray("el-key"));
}

}  // namespace
