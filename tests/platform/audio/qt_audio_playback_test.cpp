/*
 * Plays real files through Qt Multimedia and checks what the player reports: state, volume,
 * looping and how a wait for the end finishes. A null sink set up for the whole run stands in for
 * a sound card, and tests that need an output skip themselves when there is none. Waits run the Qt
 * event loop, because the player's progress arrives through signals. The coroutine helper
 * playToEndInto turns playToEnd's answer into an optional that the tests can poll.
 */
#include "platform/audio/qt_audio_playback.h"

#include "core/sound/tone_cache.h"
#include "core/sound/wav_writer.h"
#include "support/pulse_null_sink.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace mp;

namespace {
// Players need an output device: a private PulseAudio null sink, there before
// the first player asks for devices.
class NullSinkEnvironment : public ::testing::Environment {
 public:
  // The sink is created here and not in a constructor, because the environment object is built
  // during static initialisation, before main runs.
  void SetUp() override { sink = std::make_unique<test::PulseNullSink>(); }
  void TearDown() override { sink.reset(); }
  std::unique_ptr<test::PulseNullSink> sink;
};
// GoogleTest takes ownership of the environment and runs its SetUp before the first test, so this
// pointer is only for looking at the sink and must not be deleted.
auto* const nullSink = static_cast<NullSinkEnvironment*>(::testing::AddGlobalTestEnvironment(new NullSinkEnvironment));
}  // namespace

// An id stands for one player object for as long as the playback lives: asking again returns the
// same address, another id a different one.
TEST(QtAudioPlayback, KeepsOnePlayerPerIdAndMapsModeAndVolume) {
  QtAudioPlayback playback;
  AudioPlayer& a = playback.player(QStringLiteral("mirel-pindle-alert"));
  EXPECT_EQ(&a, &playback.player(QStringLiteral("mirel-pindle-alert")));
  EXPECT_NE(&a, &playback.player(QStringLiteral("other")));
  EXPECT_EQ(a.playerId(), "mirel-pindle-alert");

  auto& qt = static_cast<QtAudioPlayer&>(a);
  a.setReleaseMode(AudioPlayer::ReleaseMode::Loop);
  EXPECT_EQ(qt.mediaPlayer()->loops(), QMediaPlayer::Infinite);
  a.setReleaseMode(AudioPlayer::ReleaseMode::Stop);
  EXPECT_EQ(qt.mediaPlayer()->loops(), 1);

  // Volumes outside 0 to 1 are clamped, not rejected: 1.7 is set as 1.0 and −0.2 as 0.0.
  for (const auto& [set, got] : {std::pair{0.35, 0.35f}, {1.7, 1.0f}, {-0.2, 0.0f}}) {
    a.setVolume(set);
    EXPECT_FLOAT_EQ(qt.mediaPlayer()->audioOutput()->volume(), got) << set;
  }
  EXPECT_NO_THROW(a.stop());  // nothing playing
}

TEST(QtAudioPlayback, PlaysAToneOnTheAudioOutput) {
  if (!QtAudioPlayback::hasOutputDevice()) {
    std::printf("No audio output device on this machine: playing through Qt Multimedia is not tested.\n");
    GTEST_SKIP() << "no audio output device";
  }
  QTemporaryDir tmp;
  ToneCache tones(tmp.path());
  const QString file = tones.fileFor(QStringLiteral("pulse"));

  QtAudioPlayback playback;
  auto& player = static_cast<QtAudioPlayer&>(playback.player(QStringLiteral("mirel-pindle-alert")));
  QSignalSpy errors(player.mediaPlayer(), &QMediaPlayer::errorOccurred);
  // The position going back while still playing shows the file started again.
  qint64 last = 0;
  bool looped = false;
  QObject::connect(player.mediaPlayer(), &QMediaPlayer::positionChanged, player.mediaPlayer(), [&](qint64 position) {
    // Stopping also sends the position back to the start, so a step back counts as a loop only
    // while the player is still playing.
    looped = looped || (position < last && player.isPlaying());
    last = position;
  });
  player.setReleaseMode(AudioPlayer::ReleaseMode::Loop);
  player.setVolume(0.05);
  player.play(file);
  // An error ends this wait too, so a broken backend fails on the next line with its message and
  // not after ten seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying() || !errors.isEmpty(); }, 10000));
  EXPECT_TRUE(errors.isEmpty()) << player.mediaPlayer()->errorString().toStdString();
  // Looping: still playing well after the file's own length.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.mediaPlayer()->duration() > 0; }, 10000));
  const qint64 length = player.mediaPlayer()->duration();
  // One full length plus 1.5 seconds: a player that ignored the loop mode would have stopped by
  // then.
  QTest::qWait(int(length) + 1500);
  EXPECT_TRUE(looped || player.isPlaying()) << "the tone stopped after one play";
  EXPECT_TRUE(errors.isEmpty()) << player.mediaPlayer()->errorString().toStdString();
  player.setVolume(0.02);  // while playing
  player.stop();
  EXPECT_FALSE(player.isPlaying());
}

namespace {
// The path is taken by value, so the coroutine keeps its own copy while suspended; the player and
// the result must outlive it. An empty result means still waiting, true played to the end, false
// ended early.
QCoro::Task<> playToEndInto(AudioPlayer& player, QString path, std::optional<bool>* result) {
  auto playing = player.playToEnd(path);
  *result = co_await std::move(playing);
}
}  // namespace

TEST(QtAudioPlayback, PlaysAFileToItsEndOrReportsTheStop) {
  if (!nullSink->sink->missing().isEmpty()) GTEST_SKIP() << nullSink->sink->missing().toStdString();
  if (!QtAudioPlayback::hasOutputDevice()) GTEST_SKIP() << "the null sink is not an output device here";
  QTemporaryDir tmp;
  ToneCache tones(tmp.path());
  const QString file = tones.fileFor(QStringLiteral("pulse"));

  QtAudioPlayback playback;
  AudioPlayer& player = playback.player(QStringLiteral("mirel-pindle-voice"));
  player.setVolume(0.05);
  player.setPlaybackRate(1.5);
  // The voices hand over WAV (Gemini, the offline voice) and MP3 (the others).
  for (const QString& path : {file, QStringLiteral(MP_FIXTURES_DIR "/audio/tone_440hz_0.8s.mp3")}) {
    std::optional<bool> ended;
    // The task is held in a variable while the loop below polls, and the coroutine has already
    // started playing when this call returns.
    auto playing = playToEndInto(player, path, &ended);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 20000)) << path.toStdString();
    EXPECT_EQ(ended, std::optional<bool>(true)) << "played to its end: " << path.toStdString();
  }

  // 48000 samples last three seconds, or two at the rate of 1.5 set above, which leaves time to
  // stop in the middle.
  const std::vector<double> silence(3 * 16000, 0.0);  // three seconds
  QFile longFile(tmp.path() + "/long.wav");
  ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
  longFile.write(encodeWav(silence, 16000));
  // Closing writes out the buffered bytes before the player opens the file.
  longFile.close();
  std::optional<bool> stopped;
  auto second = playToEndInto(player, longFile.fileName(), &stopped);
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<QtAudioPlayer&>(player).isPlaying(); }, 10000));
  // Stopping must finish the pending playToEnd with false; otherwise its caller would wait for an
  // end that never comes.
  player.stop();
  EXPECT_TRUE(QTest::qWaitFor([&] { return stopped.has_value(); }, 5000));
  EXPECT_EQ(stopped, std::optional<bool>(false));
}

TEST(QtAudioPlayback, AFileThatCannotBePlayedEndsTheWaitWithFalse) {
  if (!nullSink->sink->missing().isEmpty()) GTEST_SKIP() << nullSink->sink->missing().toStdString();
  if (!QtAudioPlayback::hasOutputDevice()) GTEST_SKIP() << "the null sink is not an output device here";
  QTemporaryDir tmp;
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(tmp.path() + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  // The three cases are content that is not audio, a file of zero bytes and a path that does not
  // exist; each has to answer false within the limit and not hang.
  const struct Case {
    const char* what;
    QString path;
  } cases[] = {
      {"a web page saved as MP3", write("page.mp3", "<!DOCTYPE html><html><body>Not found</body></html>\n")},
      {"an empty WAV", write("empty.wav", {})},
      {"no file at all", tmp.path() + "/missing.mp3"},
  };
  QtAudioPlayback playback;
  // One player serves all the cases, so a failure that left it stuck would show in the next case
  // or in the good file at the end.
  AudioPlayer& player = playback.player(QStringLiteral("mirel-pindle-voice"));
  player.setVolume(0.05);
  for (const Case& c : cases) {
    std::optional<bool> ended;
    auto playing = playToEndInto(player, c.path, &ended);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 20000)) << c.what;
    EXPECT_EQ(ended, std::optional<bool>(false)) << c.what;
  }
  // The player still plays a good file afterwards.
  std::optional<bool> ended;
  auto playing = playToEndInto(player, QStringLiteral(MP_FIXTURES_DIR "/audio/tone_440hz_0.8s.mp3"), &ended);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 20000));
  EXPECT_EQ(ended, std::optional<bool>(true));
}
