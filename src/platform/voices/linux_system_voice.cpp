/*
 * Speaks text through Qt's speech engine, one piece between pause marks at a time, polling the
 * engine's state between short delays. _generation ties the calls together: a speak with something
 * to say and every stop raise it, and an older speak that finds a changed number ends quietly. The
 * engine is made on first use.
 */
#include "platform/voices/linux_system_voice.h"

#include "core/async/delay.h"
#include "core/readout/pause_mark.h"
#include "core/time/clock.h"
#include "core/voice/speech_rate.h"

#include <QTextToSpeech>
#include <QVoice>

#include <cstdio>

namespace mp {

namespace {
constexpr auto kPoll = milliseconds(150);
constexpr auto kLongest = seconds(600);
// An engine that never starts speaking a piece is not waited on for long.
constexpr auto kStartWait = seconds(10);

void report(const QString& error) { std::fprintf(stderr, "speech failed: %s\n", qPrintable(error)); }
}  // namespace

LinuxSystemVoice::LinuxSystemVoice(QObject* parent) : QObject(parent) {}
LinuxSystemVoice::~LinuxSystemVoice() = default;

QTextToSpeech* LinuxSystemVoice::_engine() {
  if (_tts) return _tts;
  const auto engines = QTextToSpeech::availableEngines();
  _tts = engines.contains(QStringLiteral("speechd")) ? new QTextToSpeech(QStringLiteral("speechd"), this)
                                                     : new QTextToSpeech(this);
  // Ready can mean not yet begun or already finished; _started tells _sayPiece which of the two it
  // is.
  connect(_tts, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
    if (state == QTextToSpeech::Speaking) _started = true;
  });
  connect(_tts, &QTextToSpeech::errorOccurred, this,
          [](QTextToSpeech::ErrorReason, const QString& message) { report(message); });
  return _tts;
}

QCoro::Task<> LinuxSystemVoice::speak(QString text, int pauseMs, std::optional<QString> voiceName, double rate,
                                      double volume) {
  // Written as a negation so that a NaN volume is refused too. Returning before the generation is
  // raised lets speech already under way go on.
  if (text.trimmed().isEmpty() || !(volume > 0)) co_return;
  const quint64 generation = ++_generation;
  // This object may be deleted during an await; the pointer then turns null and is tested before
  // any member is used.
  QPointer<LinuxSystemVoice> self(this);
  QTextToSpeech* tts = _engine();
  if (tts->state() == QTextToSpeech::Error) {
    report(tts->errorString());
    co_return;
  }
  // Qt's rate runs from -1 to 1, so a step of 5 becomes 0.5.
  tts->setRate(speechRateStep(rate) / 10.0);
  tts->setVolume(std::min(volume, 1.0));
  // The engine's own voice, taken before any is chosen: no name, an empty
  // one or one that is not installed return to it.
  if (!_defaultVoice) _defaultVoice = tts->voice();
  QVoice wanted = *_defaultVoice;
  if (voiceName && !voiceName->isEmpty()) {
    const auto voices = tts->availableVoices();
    for (const auto& voice : voices) {
      if (voice.name() == *voiceName) {
        wanted = voice;
        break;
      }
    }
  }
  if (!(tts->voice() == wanted)) tts->setVoice(wanted);
  tts->stop();

  const auto pause = milliseconds(speechPauseMs(pauseMs));
  // Two marks in a row give an empty piece, which is not spoken but keeps its pause: "a", mark,
  // mark, "b" pauses twice.
  const QStringList pieces = text.split(kPauseMark);
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (!self || _generation != generation) co_return;
    if (!pieces[i].trimmed().isEmpty()) {
      auto saying = _sayPiece(pieces[i], generation);
      co_await std::move(saying);
    }
    if (!self || _generation != generation) co_return;
    if (i + 1 < pieces.size() && pause.count() > 0) co_await delay(pause);
  }
}

QCoro::Task<> LinuxSystemVoice::_sayPiece(const QString& piece, quint64 generation) {
  QPointer<LinuxSystemVoice> self(this);
  // Cleared before say, so that a Speaking state reported at once is not lost.
  _started = false;
  _tts->say(piece);
  const Time begun = now();
  while (self && _generation == generation) {
    const auto state = _tts->state();
    if (state == QTextToSpeech::Error) {
      report(_tts->errorString());
      co_return;
    }
    if (_started && state == QTextToSpeech::Ready) co_return;
    const Duration waited = now() - begun;
    // A piece gets 600 seconds at most, but only 10 when the engine stays Ready without having
    // started.
    if (waited >= kLongest || (!_started && state == QTextToSpeech::Ready && waited >= kStartWait)) co_return;
    co_await delay(kPoll);
  }
}

QCoro::Task<> LinuxSystemVoice::stop() {
  // This also ends a speak that is waiting in a pause, when the engine has nothing to stop.
  ++_generation;
  if (_tts) _tts->stop();
  co_return;
}

QCoro::Task<QStringList> LinuxSystemVoice::voices() {
  QStringList names;
  for (const auto& voice : _engine()->availableVoices()) {
    // Voices sharing a name are listed once; speak picks the first of them.
    if (!names.contains(voice.name())) names.append(voice.name());
  }
  co_return names;
}

}  // namespace mp
