/*
 * Runs dictation over a speech recogniser. start() prepares the recogniser, then one listen
 * request delivers words, levels, errors and statuses through handlers. A finished phrase passes
 * through applyCommands to the phrase handler. When a listen ends, onStatus either closes the
 * session through finish() or, in continuous mode, arms a timer that listens again. _stopped tells
 * a requested stop from a listen that merely ran out.
 */
#include "core/dictation/dictation.h"

#include "core/async/spawn.h"

#include <exception>

namespace mp {

namespace {
constexpr Duration kRelistenAfter = milliseconds(250);
constexpr Duration kPauseLimit = seconds(4);
constexpr Duration kListenLimit = seconds(120);

QString messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }
}  // namespace

// _self is a shared cell holding this object's address. The recogniser's handlers get weak
// references to it, so a late report finds either no cell or a null pointer.
Dictation::Dictation(Recogniser& recogniser)
    : _recogniser(recogniser), _self(std::make_shared<Dictation*>(this)) {}

// Clearing the cell covers a handler that has locked it and so keeps it alive past this
// destructor.
Dictation::~Dictation() { *_self = nullptr; }

DictationEngine Dictation::engineFor(const Settings& settings) {
  if (settings.dictationEngine == DictationEngine::automatic) return DictationEngine::builtIn;
  return settings.dictationEngine;
}

QCoro::Task<bool> Dictation::start(Settings settings, PhraseHandler onPhrase) {
  _settings = std::move(settings);
  if (engineFor(_settings) == DictationEngine::voiceTyping) {
    // No panel would listen: reporting success would leave the user talking to nothing.
    _error = kNoVoiceTyping;
    emit changed();
    co_return false;
  }
  auto initialising = init();
  const bool available = co_await std::move(initialising);
  if (!available) {
    // An error already held, such as the message init() caught, is kept; otherwise the general
    // sentence fills in.
    if (!_error || _error->isEmpty()) _error = kNotAvailable;
    emit changed();
    co_return false;
  }
  // A relisten still waiting from an earlier session would start a second listen beside this one.
  _relisten.stop();
  _onPhrase = std::move(onPhrase);
  _stopped = false;
  _listening = true;
  _partialText.clear();
  emit changed();
  auto listening = listenOnce();
  co_return co_await std::move(listening);
}

// Hands the recogniser its error and status handlers and remembers success, so later starts skip
// this. After a failure _initialised stays false and the next start() tries again.
QCoro::Task<bool> Dictation::init() {
  if (_initialised) co_return true;
  std::weak_ptr<Dictation*> self = _self;
  Recogniser::ErrorHandler onError = [self](const RecognitionError& error) {
    if (auto p = self.lock(); p && *p) (*p)->onError(error);
  };
  Recogniser::StatusHandler onStatus = [self](const QString& status) {
    if (auto p = self.lock(); p && *p) (*p)->onStatus(status);
  };
  try {
    // Started in its own statement: GCC 12 destroys some temporaries of a
    // co_await expression twice.
    auto task = _recogniser.initialise(std::move(onError), std::move(onStatus));
    _initialised = co_await std::move(task);
  } catch (const std::exception& e) {
    _error = messageOf(e);
    _initialised = false;
  }
  co_return _initialised;
}

// Makes one listen request with the settings copied by start(). True means the request did not
// throw, not that speech was heard; words arrive through onResult.
QCoro::Task<bool> Dictation::listenOnce() {
  if (_stopped) co_return false;
  ListenOptions options{
      .autoPunctuation = _settings.dictationAutoPunctuation,
      .locale = _settings.dictationLocale,
      .pauseFor = kPauseLimit,
      .listenFor = kListenLimit,
      .onDeviceOnly = false,
      .cancelOnError = false,
  };
  std::weak_ptr<Dictation*> self = _self;
  Recogniser::ResultHandler onResult = [self](const RecognitionResult& result) {
    if (auto p = self.lock(); p && *p) (*p)->onResult(result);
  };
  Recogniser::LevelHandler onLevel = [self](double level) {
    if (auto p = self.lock(); p && *p) (*p)->onLevel(level);
  };
  try {
    auto task = _recogniser.listen(std::move(options), std::move(onResult), std::move(onLevel));
    co_await std::move(task);
  } catch (const std::exception& e) {
    _error = messageOf(e);
    finish();
    co_return false;
  }
  co_return true;
}

QCoro::Task<> Dictation::listenAgain() {
  auto task = listenOnce();
  co_await std::move(task);
}

void Dictation::onResult(const RecognitionResult& result) {
  _partialText = result.words;
  // A final result of blanks alone is not passed on as a phrase.
  if (result.final && !result.words.trimmed().isEmpty()) {
    _partialText.clear();
    emit changed();
    if (_onPhrase) _onPhrase(applyCommands(result.words, _settings));
    return;
  }
  emit changed();
}

void Dictation::onLevel(double level) {
  _soundLevel = level;
  emit changed();
}

void Dictation::onError(const RecognitionError& error) {
  _error = error.message;
  if (error.permanent)
    finish();
  else
    emit changed();
}

// Reacts to the end of a listen. Once finish() has cleared _listening, late statuses are ignored
// and cannot arm the timer again.
void Dictation::onStatus(const QString& status) {
  if (!_listening) return;
  if (status != QStringLiteral("done") && status != QStringLiteral("notListening")) return;
  if (_stopped || !_settings.dictationContinuous) {
    finish();
    return;
  }
  // Both statuses of one end restart this one timer, so one end listens once more.
  _relisten.start(kRelistenAfter, [this] { spawn(listenAgain(), QStringLiteral("dictation")); });
}

void Dictation::finish() {
  _relisten.stop();
  _listening = false;
  _partialText.clear();
  _soundLevel = 0.0;
  emit changed();
}

QCoro::Task<> Dictation::stop() {
  // Set before the recogniser is asked, so that a "done" arriving during the wait ends dictation
  // instead of listening again.
  _stopped = true;
  _relisten.stop();
  try {
    auto task = _recogniser.stop();
    co_await std::move(task);
  } catch (const std::exception&) {
    // Stopping ends dictation here whatever the recogniser says.
  }
  finish();
}

QCoro::Task<QList<RecognitionLocale>> Dictation::locales() {
  try {
    auto task = _recogniser.locales();
    co_return co_await std::move(task);
  } catch (const std::exception&) {
    co_return {};
  }
}

}  // namespace mp
