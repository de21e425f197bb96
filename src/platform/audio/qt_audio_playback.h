#pragma once

#include "core/ports/audio_playback.h"

#include <map>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace mp {

// One player over Qt Multimedia: a QMediaPlayer feeding its own QAudioOutput
// on the default output device. Playback errors arrive later as signals; each
// prints one line to stderr, ends a waiting playToEnd with false and leaves
// the player usable. Create players
// through QtAudioPlayback, which picks the media backend first.
class QtAudioPlayer final : public AudioPlayer {
 public:
  explicit QtAudioPlayer(QString playerId);
  ~QtAudioPlayer() override;

  QString playerId() const override { return _playerId; }
  void setReleaseMode(ReleaseMode mode) override;
  void setVolume(double volume) override;
  void play(const QString& path) override;
  void stop() override;
  void setPlaybackRate(double rate) override;
  QCoro::Task<bool> playToEnd(QString path) override;

  // For tests and diagnostics: whether Qt reports the player as playing.
  bool isPlaying() const;
  QMediaPlayer* mediaPlayer() const { return _player.get(); }

 private:
  void restartIfLooping();
  // Ends the wait of playToEnd, telling whether the file reached its end.
  void endWait(bool reachedEnd);

  QString _playerId;
  ReleaseMode _mode = ReleaseMode::Stop;
  // The file last set could not be played.
  bool _failed = false;
  std::unique_ptr<QAudioOutput> _output;
  std::unique_ptr<QMediaPlayer> _player;
  struct EndWait;
  std::shared_ptr<EndWait> _endWait;
};

class QtAudioPlayback final : public AudioPlayback {
 public:
  QtAudioPlayback();
  AudioPlayer& player(const QString& playerId) override;
  // Whether the system offers any audio output device at all.
  static bool hasOutputDevice();
  // Chooses the FFmpeg media backend unless QT_MEDIA_BACKEND names one: its
  // libraries come with Qt Multimedia, while the GStreamer backend crashes
  // when GStreamer's base plugins are missing. Takes effect only before the
  // process first touches Qt Multimedia.
  static void selectBackend();

 private:
  std::map<QString, std::unique_ptr<QtAudioPlayer>> _players;
};

}  // namespace mp
