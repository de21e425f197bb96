/*
 * Plays a tone file through one player and lets two timers finish the job: one ends the sound, the
 * other raises its volume step by step. Each play begins with a full stop, so no timer of an
 * earlier sound can act on the new one. The player comes from the given service, or from a silent
 * one when there is none, and exceptions it throws are caught here.
 */
#include "core/sound/sound_engine.h"

#include "core/logging/log_categories.h"
#include "core/ports/audio_playback.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>

namespace mp {
namespace {

// Stands in when the desktop has no audio: accepts everything, plays nothing.
class SilentPlayer final : public AudioPlayer {
 public:
  explicit SilentPlayer(QString id) : _id(std::move(id)) {}
  QString playerId() const override { return _id; }
  void setReleaseMode(ReleaseMode) override {}
  void setVolume(double) override {}
  void play(const QString&) override {}
  void stop() override {}
  void setPlaybackRate(double) override {}
  QCoro::Task<bool> playToEnd(QString) override { co_return false; }

 private:
  QString _id;
};

class SilentPlayback final : public AudioPlayback {
 public:
  AudioPlayer& player(const QString& playerId) override {
    auto& slot = _players[playerId];
    if (!slot) slot = std::make_unique<SilentPlayer>(playerId);
    return *slot;
  }

 private:
  std::map<QString, std::unique_ptr<SilentPlayer>> _players;
};

SilentPlayback& silentPlayback() {
  static SilentPlayback silent;
  return silent;
}

void printFailure(const char* what, const std::exception& e) {
  qCWarning(lcAlerts, "alert sound: %s failed: %s", what, e.what());
}

}  // namespace

SoundEngine::SoundEngine(AudioPlayback* playback, QString tonesFolder)
    : _playback(playback), _tones(std::move(tonesFolder)) {}

// Sets the flag that tells stop() there is a player to stop.
AudioPlayer& SoundEngine::player() {
  // The service keeps the player under its id; asking again is a lookup.
  _playerCreated = true;
  return (_playback ? *_playback : silentPlayback()).player(kPlayerId);
}

void SoundEngine::play(const QString& soundId, int seconds, double volume, bool escalate) {
  // Comes before the checks below, so an unknown id or a zero volume still silences the earlier
  // sound.
  stop();
  const QString path = _tones.fileFor(soundId);
  // The negated comparison also turns away a NaN volume, for which every comparison is false.
  if (path.isEmpty() || !(volume > 0)) return;

  try {
    AudioPlayer& p = player();
    p.setReleaseMode(seconds >= 1 ? AudioPlayer::ReleaseMode::Loop : AudioPlayer::ReleaseMode::Stop);
    // A volume of 0.8 starts at 0.16; a volume of 0.1 would start at 0.02 and is lifted to 0.05.
    const double start = escalate ? std::clamp(volume * 0.2, 0.05, 1.0) : volume;
    p.setVolume(start);
    p.play(path);
    _playing = true;
    if (escalate) {
      _rampVolume = start;
      _rampTarget = volume;
      // With two ticks a second, 2 * seconds * 0.6 is the number of ticks in 60 % of the ring
      // time. Ten seconds give 12 ticks, so going from 0.16 to 0.8 adds about 0.053 each time. The
      // minimum of 1 prevents a division by zero.
      _rampStep = (volume - start) / std::max(1.0, 2.0 * seconds * 0.6);
      _rampTimer.startPeriodic(kRampInterval, [this] { rampTick(); });
    }
    // Armed after the player has accepted the sound: if it throws earlier, neither timer runs and
    // isPlaying() stays false.
    _stopTimer.start(seconds >= 1 ? Duration(std::chrono::seconds(seconds)) : kOnceLimit, [this] { stop(); });
  } catch (const std::exception& e) {
    printFailure("play", e);
  }
}

void SoundEngine::rampTick() {
  _rampVolume = std::min(_rampTarget, _rampVolume + _rampStep);
  // Once the target is reached further ticks would only repeat it.
  if (_rampTarget - _rampVolume < 1e-9) {
    _rampVolume = _rampTarget;
    _rampTimer.stop();
  }
  try {
    player().setVolume(_rampVolume);
  } catch (const std::exception& e) {
    printFailure("volume", e);
  }
}

void SoundEngine::stop() {
  _stopTimer.stop();
  _rampTimer.stop();
  _playing = false;
  // Asking for the player here would create one merely to stop it.
  if (!_playerCreated) return;
  try {
    player().stop();
  } catch (const std::exception&) {
    // Stopping is best effort: a player that cannot stop has nothing to cut off.
  }
}

}  // namespace mp
