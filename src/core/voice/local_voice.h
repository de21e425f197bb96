#pragma once

#include "core/async/completion.h"
#include "core/ports/neural_voice_engine.h"
#include "core/voice/local_voice_status.h"

#include <QByteArray>
#include <QObject>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace mp {

class HttpClient;
class VoiceWorker;

// The offline neural voice: downloads and unpacks the Kokoro voice pack once,
// reports its state to the views and turns texts into WAV audio on the voice
// worker thread. Listeners hear of every status change, of progress in steps
// of at least 1 %, and of the end of every download and removal.
class LocalVoice : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kPack = "kokoro-multi-lang-v1_0";
  static constexpr int kPackMb = 333;
  // The speech library's public release folder of text-to-speech models.
  static constexpr const char* kDefaultPackBase = "https://github.com/k2-fsa/sherpa-onnx/releases/download/tts-models";

  // `voicesFolder` is "voices" in the application-support folder; the archive
  // is fetched from `packBase` + "/" + kPack + ".tar.bz2".
  LocalVoice(HttpClient& http, QUrl packBase, QString voicesFolder, NeuralVoiceEngineFactory engines);
  ~LocalVoice();
  LocalVoice(const LocalVoice&) = delete;
  LocalVoice& operator=(const LocalVoice&) = delete;

  // Ready when the pack's marker file exists. Never fails.
  QCoro::Task<> init();
  // Downloads and unpacks the pack; ends ready or failed. Does nothing while
  // downloading, unpacking or ready. Never fails.
  QCoro::Task<> download();
  // Stops the worker (its jobs fail with "voice stopped"), stops a download,
  // waits for an unpack, deletes the pack folder; status missing.
  QCoro::Task<> remove();
  // WAV bytes of `text` spoken by `speaker` at `speed`.
  QCoro::Task<QByteArray> synth(QString text, QString speaker, double speed);

  LocalVoiceStatus status() const { return _status; }
  double progress() const { return _progress; }
  const std::optional<QString>& error() const { return _error; }
  static int packMb() { return kPackMb; }

  QUrl packUrl() const;
  QString packDir() const;

 signals:
  // Every status change, progress of at least 1 %, the end of a download or removal.
  void changed();

 private:
  QCoro::Task<> fetchAndUnpack(std::uint64_t generation);
  QCoro::Task<> unpackInBackground(QString archive);
  void onProgress(qint64 received, qint64 total);
  void notify() { emit changed(); }

  HttpClient& _http;
  const QUrl _packBase;
  const QString _voices;
  const NeuralVoiceEngineFactory _engines;

  LocalVoiceStatus _status = LocalVoiceStatus::missing;
  double _progress = 0;
  double _notifiedProgress = 0;
  std::optional<QString> _error;
  std::shared_ptr<VoiceWorker> _worker;
  // The running download, or the last one; a new one waits for its end.
  Completion _operation = Completion::finished();
  // Bumped by remove: a download of an older generation stops and leaves no trace.
  std::uint64_t _generation = 0;
};

}  // namespace mp
