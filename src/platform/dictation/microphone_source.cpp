/*
 * Records the default input as 16 kHz mono 16-bit sound and passes each chunk to the audio handler
 * as it arrives. start() closes a running recording first and throws if there is no device, the
 * format is refused or opening fails. A device that stops with an error later is reported through
 * the failure handler.
 */
#include "platform/dictation/microphone_source.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <stdexcept>

namespace mp {

MicrophoneSource::MicrophoneSource() = default;
MicrophoneSource::~MicrophoneSource() { stop(); }

void MicrophoneSource::start(AudioHandler onAudio, FailureHandler onFailure) {
  stop();
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  if (device.isNull()) throw std::runtime_error("No microphone is connected.");
  QAudioFormat format;
  format.setSampleRate(16000);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format))
    throw std::runtime_error("The microphone cannot record 16 kHz mono sound.");

  _input = std::make_unique<QAudioSource>(device, format);
  QAudioSource* input = _input.get();
  QObject::connect(input, &QAudioSource::stateChanged, input, [input, onFailure](QAudio::State state) {
    if (state == QAudio::StoppedState && input->error() != QAudio::NoError && onFailure)
      onFailure(QStringLiteral("The microphone stopped working."));
  });
  QIODevice* io = input->start();
  if (!io || input->error() != QAudio::NoError) {
    // Clears the half-opened input, so a later stop() finds nothing to close.
    _input.reset();
    throw std::runtime_error("The microphone could not be opened.");
  }
  // With input as the context object, this connection ends when the audio source is destroyed.
  QObject::connect(io, &QIODevice::readyRead, input, [io, onAudio] {
    const QByteArray pcm = io->readAll();
    if (!pcm.isEmpty() && onAudio) onAudio(pcm);
  });
}

void MicrophoneSource::stop() {
  if (!_input) return;
  // Disconnect first: stopping must not report a failure.
  QObject::disconnect(_input.get(), nullptr, nullptr, nullptr);
  _input->stop();
  _input.reset();
}

}  // namespace mp
