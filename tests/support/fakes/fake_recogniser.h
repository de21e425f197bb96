#pragma once

#include "core/ports/recogniser.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <variant>

namespace mp::test {

// A recogniser that answers from a script and lets the test send its reports.
// Unscripted calls succeed: initialise answers true, listen starts.
class FakeRecogniser final : public Recogniser {
 public:
  // One scripted answer to initialise: available or not, or a failure text.
  using InitAnswer = std::variant<bool, QString>;

  void scriptInitialise(InitAnswer answer) { _initAnswers.push_back(std::move(answer)); }
  // The next listen request fails with `message`.
  void scriptListenFailure(QString message) { _listenFailures.push_back(std::move(message)); }
  void scriptLocales(QList<RecognitionLocale> locales) { _locales = std::move(locales); }
  void scriptLocalesFailure(QString message) { _localesFailure = std::move(message); }
  void failStop(QString message) { _stopFailure = std::move(message); }

  QCoro::Task<bool> initialise(ErrorHandler onError, StatusHandler onStatus) override;
  QCoro::Task<> listen(ListenOptions options, ResultHandler onResult, LevelHandler onLevel) override;
  QCoro::Task<> stop() override;
  QCoro::Task<QList<RecognitionLocale>> locales() override;

  // Reports, as the recogniser would send them.
  void sendResult(const QString& words, bool final);
  void sendLevel(double level);
  void sendError(const QString& message, bool permanent);
  void sendStatus(const QString& status);

  int initialiseCalls() const { return _initCalls; }
  int listenCalls() const { return _listenCalls; }
  int stopCalls() const { return _stopCalls; }
  const std::optional<ListenOptions>& lastOptions() const { return _lastOptions; }

 private:
  std::deque<InitAnswer> _initAnswers;
  std::deque<QString> _listenFailures;
  QList<RecognitionLocale> _locales;
  std::optional<QString> _localesFailure;
  std::optional<QString> _stopFailure;
  ErrorHandler _onError;
  StatusHandler _onStatus;
  ResultHandler _onResult;
  LevelHandler _onLevel;
  int _initCalls = 0;
  int _listenCalls = 0;
  int _stopCalls = 0;
  std::optional<ListenOptions> _lastOptions;
};

}  // namespace mp::test
