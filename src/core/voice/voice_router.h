#pragma once

#include "core/settings/settings.h"
#include "core/time/time.h"
#include "core/voice/voice_choice.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace mp {

class CloudSpeaker;
class SystemVoice;

struct SpeakOptions {
  bool asked = false;      // the user asked for it
  bool interrupt = false;  // replaces whatever plays
  std::optional<VoiceOption> preview;  // spoken at once with this voice, whatever the settings say
  QString source = QStringLiteral("auto");
};

// The one speech queue of the process: decides whether a text may be spoken,
// caps unasked read-outs, picks the voice, falls back to the system voice when
// the chosen one fails, and publishes what is playing.
class VoiceRouter : public QObject {
  Q_OBJECT

 public:
  VoiceRouter(VoiceChoice choice, CloudSpeaker& cloud, SystemVoice& system, QObject* parent = nullptr);

  // Ends when this request has been spoken, skipped or dropped; rethrows the
  // failure of its own step.
  QCoro::Task<> speak(QString text, const Settings& settings, SpeakOptions options = {});
  // Stops all speech and drops the queue.
  QCoro::Task<> stop(bool byUser = true);

  // The source of the speech playing ("asked" for asked speech), none when silent.
  const std::optional<QString>& talking() const { return _talking; }
  const VoiceChoice& choice() const { return _choice; }

  // Told when an unasked read-out starts, and when the user stops one.
  std::function<void(const QString& source)> onSpoke;
  std::function<void(const QString& source, Duration elapsed)> onStopped;

 signals:
  void talkingChanged();

 private:
  struct Request;

  QCoro::Task<> _drain();
  QCoro::Task<> _speakOne(const Request& request);
  void _stopNow();
  void _setTalking(std::optional<QString> value);

  VoiceChoice _choice;
  CloudSpeaker& _cloud;
  SystemVoice& _system;
  std::deque<std::shared_ptr<Request>> _requests;
  QStringList _queued;
  quint64 _generation = 0;
  bool _draining = false;
  std::optional<QString> _talking;
  Time _talkingSince;
};

}  // namespace mp
