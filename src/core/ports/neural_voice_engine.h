#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace mp {

// The files and settings an offline engine for a Kokoro voice model is made from.
struct KokoroModel {
  QString model;
  QString voices;
  QString tokens;
  QString dataDir;
  QString lexicon;
  QString language;
  int threads = 1;

  bool operator==(const KokoroModel&) const = default;
};

struct SynthesizedAudio {
  std::vector<float> samples;  // −1…1
  int sampleRate = 0;
};

// The offline text-to-speech library. Made, used and destroyed on the voice
// worker thread only; failures throw with a plain sentence.
class NeuralVoiceEngine {
 public:
  virtual ~NeuralVoiceEngine() = default;
  // Replaces the current engine by one for `model`.
  virtual void build(const KokoroModel& model) = 0;
  virtual SynthesizedAudio generate(const QString& text, int speakerId, double speed) = 0;
};

// Called on the worker thread when the first job arrives (and again after a
// failed start); throws when the library cannot be loaded.
using NeuralVoiceEngineFactory = std::function<std::unique_ptr<NeuralVoiceEngine>()>;

}  // namespace mp
