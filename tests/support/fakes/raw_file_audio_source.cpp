/*
 * Replays a sound file as microphone input: start() reads it whole, adds silence and queues one
 * delivery, which a generation number shared with stop() can cut short.
 */
#include "support/fakes/raw_file_audio_source.h"

#include <QFile>
#include <QMetaObject>

#include <stdexcept>

namespace mp::test {

namespace {
constexpr int kBufferBytes = 1600 * 2;  // 100 ms
}

RawFileAudioSource::RawFileAudioSource(QString path, Duration silence)
    : _path(std::move(path)), _silence(silence) {}

void RawFileAudioSource::start(AudioHandler onAudio, FailureHandler) {
  QFile file(_path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("The audio file could not be read.");
  QByteArray pcm = file.readAll();
  // Doubling after the division keeps to whole 2-byte samples: a count of 500,000 gives 8,000
  // samples, so 16,000 bytes.
  pcm.append(QByteArray(qsizetype(_silence.count() * 16000 / 1'000'000 * 2), '\0'));
  ++_starts;
  const int generation = ++_generation;
  // Deliver after start returns, as a microphone would.
  QMetaObject::invokeMethod(
      &_context,
      [this, generation, pcm, onAudio] {
        for (qsizetype at = 0; at < pcm.size(); at += kBufferBytes) {
          // onAudio may itself call stop() or start(); either changes the number and ends this
          // loop before the next buffer.
          if (_generation != generation) return;
          onAudio(pcm.mid(at, kBufferBytes));
        }
      },
      Qt::QueuedConnection);
}

void RawFileAudioSource::stop() { ++_generation; }

}  // namespace mp::test
