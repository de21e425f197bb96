#pragma once

#include "core/sound/tone_cache.h"
#include "core/time/scheduler.h"

#include <QString>

namespace mp {

class AudioPlayback;
class AudioPlayer;

// Plays one alert sound at a time: for a number of seconds, at a volume,
// optionally starting quiet and rising. Every play cuts off the previous one.
class SoundEngine {
 public:
  static inline const QString kPlayerId = QStringLiteral("mirel-pindle-alert");
  static constexpr Duration kRampInterval = std::chrono::milliseconds(500);
  // How long a sound played once (ring time under a second) may last.
  static constexpr Duration kOnceLimit = std::chrono::seconds(4);

  // `playback` null plays nothing (a desktop without audio); not owned.
  SoundEngine(AudioPlayback* playback, QString tonesFolder);
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Stops what plays, then plays `soundId`: looped when `seconds` ≥ 1, else
  // once; stopped after `seconds` (4 s when under 1). With `escalate` it
  // starts at a fifth of `volume` (within 0.05…1) and rises every 500 ms to
  // reach `volume` at 60 % of the ring time. Nothing plays for "none", an
  // unknown id or a volume of 0 or less. Failures of the player are printed
  // and swallowed; a tone file that cannot be written throws ToneCacheError
  // before anything plays.
  void play(const QString& soundId, int seconds, double volume, bool escalate = false);
  // Cancels the timers and stops the player; failures of the player are ignored.
  void stop();
  bool isPlaying() const { return _playing; }

 private:
  AudioPlayer& player();
  void rampTick();

  AudioPlayback* _playback;
  bool _playerCreated = false;
  ToneCache _tones;
  Timer _stopTimer;
  Timer _rampTimer;
  double _rampVolume = 0;
  double _rampTarget = 0;
  double _rampStep = 0;
  bool _playing = false;
};

}  // namespace mp
