/*
 * Runs synthesis jobs on a thread of its own and returns the audio to coroutines. run lines each
 * job up behind the one before it through _queue, posts it to the loop object on that thread and
 * waits for the answer filed under its id in _pending. onAnswer wakes the waiting job, and close
 * ends the thread and fails the jobs still pending.
 */
#include "core/voice/voice_worker.h"

#include "core/voice/voice_worker_loop.h"

#include <QThread>

#include <stdexcept>

namespace mp {
namespace {
const char* const kStopped = "voice stopped";
}

// run calls shared_from_this, which needs an object held by a shared_ptr, so the worker is created
// inside one.
std::shared_ptr<VoiceWorker> VoiceWorker::start(NeuralVoiceEngineFactory factory) {
  return std::shared_ptr<VoiceWorker>(new VoiceWorker(std::move(factory)));
}

VoiceWorker::VoiceWorker(NeuralVoiceEngineFactory factory)
    : _thread(new QThread), _loop(new VoiceWorkerLoop(std::move(factory))) {
  qRegisterMetaType<VoiceJob>();
  _thread->setObjectName(QStringLiteral("mirel-pindle-voice"));
  _loop->moveToThread(_thread);
  // The queued connection runs the handler on the thread of _answers, not on the worker thread,
  // where it would touch _pending from outside.
  QObject::connect(
      _loop, &VoiceWorkerLoop::answered, &_answers,
      [this](quint64 id, const QByteArray& wav, const QString& error) { onAnswer(id, wav, error); },
      Qt::QueuedConnection);
  // The engine goes with the thread, on the thread.
  QObject::connect(_thread, &QThread::finished, _loop, &QObject::deleteLater);
  QObject::connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
  _thread->start();
}

VoiceWorker::~VoiceWorker() { close(); }

QCoro::Task<QByteArray> VoiceWorker::run(VoiceJob job) {
  const std::shared_ptr<VoiceWorker> self = shared_from_this();  // queued jobs outlive the owner's handle
  const Completion previous = _queue;
  Completion turn;  // ends when this job has its answer, either way
  // Set before the wait, so that a job arriving meanwhile queues behind this one: C waits for B's
  // turn, and B for A's.
  _queue = turn;
  co_await previous;
  // The worker may have been closed during the wait. The turn still ends, so the jobs behind wake
  // and fail in the same way.
  if (_closed) {
    turn.finish();
    throw std::runtime_error(kStopped);
  }
  const quint64 id = _nextId++;
  const auto answer = std::make_shared<Answer>();
  _pending.emplace(id, answer);
  QMetaObject::invokeMethod(_loop, [loop = _loop, id, job] { loop->serve(id, job); }, Qt::QueuedConnection);
  try {
    co_await answer->done;
  } catch (...) {
    // A failed job must free its place too, or the next one would wait for ever.
    turn.finish();
    throw;
  }
  turn.finish();
  co_return answer->wav;
}

void VoiceWorker::onAnswer(quint64 id, const QByteArray& wav, const QString& error) {
  const auto it = _pending.find(id);
  // An id that is no longer pending, as after close, has no caller to wake.
  if (it == _pending.end()) return;
  const std::shared_ptr<Answer> answer = it->second;
  _pending.erase(it);
  if (error.isEmpty()) {
    answer->wav = wav;
    answer->done.finish();
  } else {
    answer->done.finish(std::make_exception_ptr(std::runtime_error(error.toStdString())));
  }
}

void VoiceWorker::close() {
  if (_closed) return;
  _closed = true;
  QObject::disconnect(_loop, nullptr, &_answers, nullptr);
  _thread->quit();
  // Emptied before the failures go out, so a late answer finds no entry to finish a second time.
  const auto pending = std::exchange(_pending, {});
  for (const auto& [id, answer] : pending)
    answer->done.finish(std::make_exception_ptr(std::runtime_error(kStopped)));
}

}  // namespace mp
