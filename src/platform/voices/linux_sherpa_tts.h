#pragma once

#include "core/ports/neural_voice_engine.h"

#include <QByteArray>
#include <QString>

namespace mp {

// The folder the speech library loads from: MP_SHERPA_LIB when it names an
// absolute path, else the running program's folder.
QString sherpaLibraryFolder(const QByteArray& variable, const QString& programFolder);

// The four functions of sherpa-onnx's C interface the offline voice uses.
struct SherpaApi {
  void* create = nullptr;
  void* destroy = nullptr;
  void* generateWithConfig = nullptr;
  void* destroyAudio = nullptr;
};

// Loads "libonnxruntime.so" and then "libsherpa-onnx-c-api.so" from `folder`,
// both by full path (never through the system's search); throws with a
// sentence when either is missing or lacks a function. Libraries stay loaded.
SherpaApi loadSherpaApi(const QString& folder);

// The offline voice engine over sherpa-onnx (version 2.0.3 of its C interface).
class LinuxSherpaTts final : public NeuralVoiceEngine {
 public:
  explicit LinuxSherpaTts(const QString& libraryFolder);
  ~LinuxSherpaTts() override;
  LinuxSherpaTts(const LinuxSherpaTts&) = delete;
  LinuxSherpaTts& operator=(const LinuxSherpaTts&) = delete;

  void build(const KokoroModel& model) override;
  SynthesizedAudio generate(const QString& text, int speakerId, double speed) override;

  // Makes engines from the folder of MP_SHERPA_LIB or of the program.
  static NeuralVoiceEngineFactory factory();

 private:
  SherpaApi _api;
  const void* _tts = nullptr;
};

}  // namespace mp
