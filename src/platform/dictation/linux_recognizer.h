#pragma once

#include "core/ports/recogniser.h"
#include "platform/dictation/audio_source.h"
#include "platform/dictation/sphinx_decoder.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace mp {

// Speech recognition with PocketSphinx. Loading a model and decoding run on
// one worker thread; the audio source and every report stay on the UI thread.
class LinuxRecognizer final : public Recogniser {
 public:
  static inline const QString kModelRoot = QStringLiteral("/usr/share/pocketsphinx/model");

  // `modelRoot` holds one folder per language, named by its tag ("en-us").
  explicit LinuxRecognizer(AudioSource& source, QString modelRoot = kModelRoot);
  ~LinuxRecognizer() override;

  QCoro::Task<bool> initialise(ErrorHandler onError, StatusHandler onStatus) override;
  QCoro::Task<> listen(ListenOptions options, ResultHandler onResult, LevelHandler onLevel) override;
  QCoro::Task<> stop() override;
  QCoro::Task<QList<RecognitionLocale>> locales() override;

  // The installed languages under `modelRoot` (identifier, display name, folder).
  static QList<std::pair<RecognitionLocale, QString>> installed(const QString& modelRoot);

 private:
  struct Reports;
  QCoro::Task<> load(QString localeId, QString dir);
  void post(std::function<void()> job);
  // Runs `step` on the worker's decoder while `session` is the newest request
  // and reports its events back on the UI thread.
  void decode(int session, std::function<std::vector<DecoderEvent>(SphinxDecoder&)> step);
  void report(int session, const std::vector<DecoderEvent>& events);
  void endSession(int session);

  AudioSource& _source;
  QString _modelRoot;
  QThread _thread;
  QObject* _worker;  // lives on _thread: jobs are posted to it
  QObject _ui;       // context of the reports coming back
  std::unique_ptr<SphinxDecoder> _decoder;  // touched on the worker only
  QString _loadedLocale;
  ErrorHandler _onError;
  StatusHandler _onStatus;
  ResultHandler _onResult;
  LevelHandler _onLevel;
  int _session = 0;      // the current listen request, 0 when none
  int _lastSession = 0;
  // The newest request: the worker skips audio of older ones.
  std::shared_ptr<std::atomic<int>> _latest = std::make_shared<std::atomic<int>>(0);
};

}  // namespace mp
