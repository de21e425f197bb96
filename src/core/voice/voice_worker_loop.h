#pragma once

#include "core/ports/neural_voice_engine.h"
#include "core/voice/voice_job.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace mp {

// The voice worker thread's side: owns the engine, serves one job at a time and
// answers each with WAV bytes or an error text. A failed job leaves it serving.
class VoiceWorkerLoop : public QObject {
  Q_OBJECT

 public:
  explicit VoiceWorkerLoop(NeuralVoiceEngineFactory factory);
  ~VoiceWorkerLoop() override;

  void serve(quint64 id, const mp::VoiceJob& job);

 signals:
  // `error` is empty on success.
  void answered(quint64 id, const QByteArray& wav, const QString& error);

 private:
  QByteArray synthesize(const VoiceJob& job);

  NeuralVoiceEngineFactory _factory;
  std::unique_ptr<NeuralVoiceEngine> _engine;
  QString _engineKey;  // model file | lexicon of the built engine; empty when none
};

}  // namespace mp
