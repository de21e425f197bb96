#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace mp {

// Where dictation hears from: 16 kHz mono signed 16-bit little-endian PCM,
// delivered on the UI thread in buffers of any size.
class AudioSource {
 public:
  using AudioHandler = std::function<void(const QByteArray& pcm)>;
  // The source broke down while delivering.
  using FailureHandler = std::function<void(const QString& message)>;

  virtual ~AudioSource() = default;
  // Starts delivering, replacing a running start; throws with a sentence when
  // it cannot (no microphone, say).
  virtual void start(AudioHandler onAudio, FailureHandler onFailure) = 0;
  // Nothing is delivered after this; safe to call when stopped.
  virtual void stop() = 0;
};

}  // namespace mp
