#include "platform/audio/qt_audio_playback.h"

#include "core/sound/tone_cache.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace mp;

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
    looped = looped || (position < last && player.isPlaying());
    last = position;
  });
  player.setReleaseMode(AudioPlayer::ReleaseMode::Loop);
  player.setVolume(0.05);
  player.play(file);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying() || !errors.isEmpty(); }, 10000));
  EXPECT_TRUE(errors.isEmpty()) << player.mediaPlayer()->errorString().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return looped || !errors.isEmpty(); }, 10000));
  EXPECT_TRUE(errors.isEmpty()) << player.mediaPlayer()->errorString().toStdString();
  player.setVolume(0.02);  // while playing
  player.stop();
  EXPECT_FALSE(player.isPlaying());
}
