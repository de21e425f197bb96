#pragma once

#include <QObject>
#include "core/ports/recogniser.h"
#include "core/settings/settings.h"
#include "core/time/scheduler.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace mp {

// Speaking instead of typing into a note or the assistant's input. Listeners
// are told whenever listening, partialText, soundLevel or error change.
class Dictation : public QObject {
  Q_OBJECT

 public:
  // Receives each finished phrase with the spoken commands applied; list
  // items are separated by U+2028.
  using PhraseHandler = std::function<void(const QString&)>;

  static inline const QString kNotAvailable =
      QStringLiteral("Speech recognition is not available on this device.");
  static inline const QString kNoVoiceTyping = QStringLiteral("Voice typing is not available on this desktop.");

  explicit Dictation(Recogniser& recogniser);
  ~Dictation();

  // "voiceTyping" or "builtIn"; this desktop has no voice-typing panel, so
  // "auto" means the built-in recogniser.
  static DictationEngine engineFor(const Settings& settings);
  // Turns spoken commands (punctuation, new lines, list items) into characters.
  static QString applyCommands(const QString& text, const Settings& settings);

  // True when dictation began; false with error() set when it cannot.
  QCoro::Task<bool> start(Settings settings, PhraseHandler onPhrase);
  QCoro::Task<> stop();
  // Never fails: empty when the recogniser is unavailable or fails.
  QCoro::Task<QList<RecognitionLocale>> locales();

  bool listening() const { return _listening; }
  const QString& partialText() const { return _partialText; }
  double soundLevel() const { return _soundLevel; }
  const std::optional<QString>& error() const { return _error; }

 signals:
  // After every change listeners may show.
  void changed();

 private:
  QCoro::Task<bool> init();
  // False when the listen request failed (dictation then ended).
  QCoro::Task<bool> listenOnce();
  QCoro::Task<> listenAgain();
  void onResult(const RecognitionResult& result);
  void onLevel(double level);
  void onError(const RecognitionError& error);
  void onStatus(const QString& status);
  void finish();

  Recogniser& _recogniser;
  bool _initialised = false;
  bool _listening = false;
  QString _partialText;
  double _soundLevel = 0.0;
  std::optional<QString> _error;
  PhraseHandler _onPhrase;
  bool _stopped = false;
  Settings _settings;
  Timer _relisten;
  // Reports of the recogniser may outlive this object.
  std::shared_ptr<Dictation*> _self;
};

}  // namespace mp
