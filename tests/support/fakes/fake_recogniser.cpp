/*
 * Answers calls from queues that the test fills beforehand, and stores the handlers it is given so
 * the test can send reports through them later. Reports sent before a handler was stored are
 * dropped.
 */
#include "support/fakes/fake_recogniser.h"

#include <stdexcept>

namespace mp::test {

QCoro::Task<bool> FakeRecogniser::initialise(ErrorHandler onError, StatusHandler onStatus) {
  ++_initCalls;
  // Stored before the script is read, so errors and status can be sent even after an initialise
  // that failed.
  _onError = std::move(onError);
  _onStatus = std::move(onStatus);
  if (_initAnswers.empty()) co_return true;
  const InitAnswer answer = _initAnswers.front();
  _initAnswers.pop_front();
  if (const auto* failure = std::get_if<QString>(&answer)) throw std::runtime_error(failure->toStdString());
  co_return std::get<bool>(answer);
}

QCoro::Task<> FakeRecogniser::listen(ListenOptions options, ResultHandler onResult, LevelHandler onLevel) {
  ++_listenCalls;
  _lastOptions = std::move(options);
  // A scripted failure is used up by one call. The options are already recorded by then, but the
  // result and level handlers from an earlier listen stay in place.
  if (!_listenFailures.empty()) {
    const QString message = _listenFailures.front();
    _listenFailures.pop_front();
    throw std::runtime_error(message.toStdString());
  }
  _onResult = std::move(onResult);
  _onLevel = std::move(onLevel);
  co_return;
}

QCoro::Task<> FakeRecogniser::stop() {
  // Counted even when it throws; the handlers are kept, so results can still be sent after a stop.
  ++_stopCalls;
  if (_stopFailure) throw std::runtime_error(_stopFailure->toStdString());
  co_return;
}

QCoro::Task<QList<RecognitionLocale>> FakeRecogniser::locales() {
  if (_localesFailure) throw std::runtime_error(_localesFailure->toStdString());
  // A copy: a task's co_return moves from what it is given, and the script stays for the next call.
  QList<RecognitionLocale> copy = _locales;
  co_return copy;
}

void FakeRecogniser::sendResult(const QString& words, bool final) {
  if (_onResult) _onResult({.words = words, .final = final});
}
void FakeRecogniser::sendLevel(double level) {
  if (_onLevel) _onLevel(level);
}
void FakeRecogniser::sendError(const QString& message, bool permanent) {
  if (_onError) _onError({.message = message, .permanent = permanent});
}
void FakeRecogniser::sendStatus(const QString& status) {
  if (_onStatus) _onStatus(status);
}

}  // namespace mp::test
