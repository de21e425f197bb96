/*
 * Runs queued voice jobs on the worker thread. serve() hands a job to synthesize() and turns its
 * outcome into an answered signal: WAV bytes, or an error text when anything was thrown. The
 * engine and the key of its last build stay between jobs, so consecutive jobs with the same model
 * and lexicon go straight to generating.
 */
#include "core/voice/voice_worker_loop.h"

#include "core/voice/kokoro_speakers.h"
#include "core/voice/wav_from_float.h"

#include <QDir>

#include <exception>
#include <stdexcept>

namespace mp {

VoiceWorkerLoop::VoiceWorkerLoop(NeuralVoiceEngineFactory factory) : _factory(std::move(factory)) {}

VoiceWorkerLoop::~VoiceWorkerLoop() = default;

void VoiceWorkerLoop::serve(quint64 id, const VoiceJob& job) {
  try {
    emit answered(id, synthesize(job), {});
  } catch (const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    // Receivers read an empty error as success, so an exception without text still needs words.
    if (text.isEmpty()) text = QStringLiteral("speech synthesis failed");
    emit answered(id, {}, text);
  } catch (...) {
    emit answered(id, {}, QStringLiteral("speech synthesis failed"));
  }
}

QByteArray VoiceWorkerLoop::synthesize(const VoiceJob& job) {
  // Made on the first job, so a throwing factory fails that job and the next one tries again.
  if (!_engine) _engine = _factory();
  const QString key = job.modelFile + u'|' + job.lexicon;
  if (_engineKey.isEmpty() || key != _engineKey) {
    _engineKey.clear();  // a failed build leaves no engine to reuse
    const QDir pack(job.packDir);
    _engine->build({.model = job.modelFile,
                    .voices = pack.filePath(QStringLiteral("voices.bin")),
                    .tokens = pack.filePath(QStringLiteral("tokens.txt")),
                    .dataDir = pack.filePath(QStringLiteral("espeak-ng-data")),
                    .lexicon = pack.filePath(job.lexicon),
                    .language = kokoroLanguage(job.lexicon),
                    .threads = job.threads});
    _engineKey = key;
  }
  const SynthesizedAudio audio = _engine->generate(job.text, job.speakerId, job.speed);
  if (audio.samples.empty()) throw std::runtime_error("no audio was produced");
  return wavFromFloat(audio.samples, audio.sampleRate);
}

}  // namespace mp
