#pragma once

#include "core/async/completion.h"
#include "core/ports/neural_voice_engine.h"
#include "core/voice/voice_job.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QThread;

namespace mp {

class VoiceWorkerLoop;

// The main side of the voice worker: a thread named "mirel-pindle-voice" that
// owns the engine and trades copied jobs and answers through queued calls.
class VoiceWorker : public std::enable_shared_from_this<VoiceWorker> {
 public:
  // The factory runs on the worker thread.
  static std::shared_ptr<VoiceWorker> start(NeuralVoiceEngineFactory factory);
  ~VoiceWorker();
  VoiceWorker(const VoiceWorker&) = delete;
  VoiceWorker& operator=(const VoiceWorker&) = delete;

  // Jobs go strictly one at a time, in the order asked; each ends with the WAV
  // bytes or fails with the worker's error text.
  QCoro::Task<QByteArray> run(VoiceJob job);

  // Ends the thread once its current job returns; that job and every queued
  // one fail with "voice stopped". The UI thread does not wait for it.
  void close();

 private:
  struct Answer {
    Completion done;
    QByteArray wav;
  };

  explicit VoiceWorker(NeuralVoiceEngineFactory factory);
  void onAnswer(quint64 id, const QByteArray& wav, const QString& error);

  QObject _answers;  // receives the worker's answers on this thread
  QThread* _thread;  // deletes itself when it has finished
  VoiceWorkerLoop* _loop;
  std::map<quint64, std::shared_ptr<Answer>> _pending;
  quint64 _nextId = 0;
  Completion _queue = Completion::finished();
  bool _closed = false;
};

}  // namespace mp
