#pragma once

#include <QCoroTask>
#include <QString>

namespace mp {

// One player of the desktop's audio playback service. Every operation may
// throw when the service fails; callers that must keep going catch it.
class AudioPlayer {
 public:
  // What happens when the file ends: start again, or stop after one play.
  enum class ReleaseMode { Loop, Stop };

  virtual ~AudioPlayer() = default;
  virtual QString playerId() const = 0;
  virtual void setReleaseMode(ReleaseMode mode) = 0;
  // Linear factor 0…1 (clamped); takes effect at once, also while playing.
  virtual void setVolume(double volume) = 0;
  // Starts playing the local file at `path` from its beginning, replacing
  // what this player was playing.
  virtual void play(const QString& path) = 0;
  // Safe to call when nothing plays.
  virtual void stop() = 0;
  // Playback speed factor, 1.0 = normal.
  virtual void setPlaybackRate(double rate) = 0;
  // Plays the file once: true when it played to its end, false when it was
  // stopped or replaced first or could not be played at all.
  virtual QCoro::Task<bool> playToEnd(QString path) = 0;
};

// The desktop's audio playback service: players under fixed ids, each
// created on first use and kept for the life of the service.
class AudioPlayback {
 public:
  virtual ~AudioPlayback() = default;
  virtual AudioPlayer& player(const QString& playerId) = 0;
};

}  // namespace mp
