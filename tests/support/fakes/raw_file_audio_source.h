#pragma once

#include "core/time/time.h"
#include "platform/dictation/audio_source.h"

#include <QObject>

namespace mp::test {

// Feeds a raw 16 kHz mono 16-bit file, then `silence` of zeros, in 100 ms
// buffers, as fast as the event loop turns: faster than real time.
class RawFileAudioSource final : public AudioSource {
 public:
  RawFileAudioSource(QString path, Duration silence);

  void start(AudioHandler onAudio, FailureHandler onFailure) override;
  void stop() override;

  int starts() const { return _starts; }

 private:
  QString _path;
  Duration _silence;
  int _generation = 0;
  int _starts = 0;
  QObject _context;
};

}  // namespace mp::test
