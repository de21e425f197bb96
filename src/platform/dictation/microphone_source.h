#pragma once

#include "platform/dictation/audio_source.h"

#include <memory>

class QAudioSource;
class QIODevice;

namespace mp {

// The default microphone through Qt Multimedia, asked for 16 kHz mono 16-bit.
class MicrophoneSource final : public AudioSource {
 public:
  MicrophoneSource();
  ~MicrophoneSource() override;

  void start(AudioHandler onAudio, FailureHandler onFailure) override;
  void stop() override;

 private:
  std::unique_ptr<QAudioSource> _input;
};

}  // namespace mp
