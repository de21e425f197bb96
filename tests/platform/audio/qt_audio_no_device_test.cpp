// Without any audio output (no sound server), playing does nothing and ends
// at once: Qt's FFmpeg backend would crash its render thread writing to no device.
#include "platform/audio/qt_audio_playback.h"

#include "core/sound/tone_cache.h"
#include "support/await.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;

TEST(QtAudioPlaybackWithoutDevice, PlayingEndsAtOnceAndNothingCrashes) {
  if (QtAudioPlayback::hasOutputDevice()) GTEST_SKIP() << "this machine has an audio output device";
  QTemporaryDir tmp;
  ToneCache tones(tmp.path());
  const QString file = tones.fileFor(QStringLiteral("pulse"));
  QtAudioPlayback playback;
  AudioPlayer& player = playback.player(QStringLiteral("mirel-pindle-alert"));
  player.play(file);
  EXPECT_FALSE(test::await(player.playToEnd(file)));
  // Long enough for a render thread to start and fail.
  QTest::qWait(1500);
  player.stop();
}
