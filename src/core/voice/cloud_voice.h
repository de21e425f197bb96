#pragma once

#include "core/async/completion.h"
#include "core/time/time.h"
#include "core/voice/cloud_speaker.h"
#include "core/voice/voice_chunks.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace mp {

class AudioPlayback;
class AudioPlayer;
class HttpClient;
struct HttpResponse;

// A synthesising voice failed; the message is the sentence for the user.
class CloudVoiceException : public std::runtime_error {
 public:
  explicit CloudVoiceException(const QString& message) : std::runtime_error(message.toStdString()), _message(message) {}
  const QString& message() const { return _message; }

 private:
  QString _message;
};

// Speaks with a cloud voice (OpenAI, Gemini, ElevenLabs) or the offline voice:
// the text in chunks, each fetched from a file cache or its source while the
// one before plays on the voice player.
class CloudVoice final : public CloudSpeaker {
 public:
  struct Addresses {
    QString openAi = QStringLiteral("https://api.openai.com");
    QString gemini = QStringLiteral("https://generativelanguage.googleapis.com");
    QString elevenLabs = QStringLiteral("https://api.elevenlabs.io");
  };
  // The offline voice's audio (a WAV file) of a text, a speaker and a speed.
  using OfflineSynth = std::function<QCoro::Task<QByteArray>(QString text, QString speaker, double speed)>;

  // `cacheFolder` is the "voice-cache" folder, made and pruned on first use.
  CloudVoice(HttpClient& http, AudioPlayback& playback, OfflineSynth offline, QString cacheFolder,
             Addresses addresses);

  QCoro::Task<> speak(CloudSpeech speech) override;
  QCoro::Task<> stop() override;
  // The voices of an ElevenLabs account, in the answer's order.
  QCoro::Task<QList<VoiceOption>> elevenVoices(QString key);

  // The message of the last failed speak; none once one ends normally.
  const std::optional<QString>& lastError() const { return _lastError; }

  static QString _instructions(const VoiceOption& voice, const QString& accent);
  // The cache file of a chunk (its folder not made).
  QString _cacheFile(const VoiceOption& voice, const QString& model, const QString& instructions,
                     const QString& chunk) const;
  // Keeps the newest files up to 60 MiB.
  static void _prune(const QString& folder);
  // A mono 16-bit WAV around PCM samples.
  static QByteArray _wav(const QByteArray& pcm, int sampleRate);

 private:
  QCoro::Task<> _speak(CloudSpeech speech, quint64 generation);
  QCoro::Task<QString> _synth(QString chunk, VoiceOption voice, QString key, QString accent, QString model);
  QCoro::Task<QByteArray> _fetch(QString chunk, VoiceOption voice, QString key, QString instructions, QString model);
  QCoro::Task<QByteArray> _post(QString service, QString url, QList<QPair<QByteArray, QByteArray>> headers,
                                QByteArray body, Duration deadline);
  [[noreturn]] static void _fail(const QString& service, const HttpResponse& response);
  QString _cacheDir();
  AudioPlayer& _player();

  HttpClient& _http;
  AudioPlayback& _playback;
  OfflineSynth _offline;
  QString _cacheFolder;
  Addresses _addresses;
  bool _cacheReady = false;
  AudioPlayer* _voicePlayer = nullptr;
  quint64 _generation = 0;
  Completion _stopSignal = Completion::finished();
  std::optional<QString> _lastError;
};

}  // namespace mp
