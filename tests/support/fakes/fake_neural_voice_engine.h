#pragma once

#include "core/ports/neural_voice_engine.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace mp::test {

// Stands in for the speech library. Engines made by factory() run on the voice
// worker thread and report here; the test reads from the UI thread.
//   generate("fail …") throws "engine broke"; generate("") gives no samples;
//   otherwise 480 samples of 0.5 at 24 kHz.
class FakeVoiceEngines {
 public:
  struct Generated {
    QString text;
    int speakerId = 0;
    double speed = 0;
    QString thread;  // the worker thread's name
  };

  FakeVoiceEngines() : _state(std::make_shared<State>()) {}

  NeuralVoiceEngineFactory factory() const;

  // While holding, each generate waits for a release() before it returns.
  void hold() { std::lock_guard lock(_state->mutex); _state->holding = true; }
  void release(int jobs = 1);
  void releaseAll();
  // Each generate takes this long on the worker thread.
  void workFor(std::chrono::milliseconds ms) { std::lock_guard lock(_state->mutex); _state->work = ms; }

  int enginesMade() const { std::lock_guard lock(_state->mutex); return _state->made; }
  std::vector<KokoroModel> builds() const { std::lock_guard lock(_state->mutex); return _state->builds; }
  std::vector<Generated> generated() const { std::lock_guard lock(_state->mutex); return _state->generated; }
  // Jobs that entered generate, and the most ever inside it at once.
  int started() const { std::lock_guard lock(_state->mutex); return _state->started; }
  int mostAtOnce() const { std::lock_guard lock(_state->mutex); return _state->mostAtOnce; }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool holding = false;
    int permits = 0;
    std::chrono::milliseconds work{0};
    int made = 0;
    int started = 0;
    int inside = 0;
    int mostAtOnce = 0;
    std::vector<KokoroModel> builds;
    std::vector<Generated> generated;
  };
  class Engine;

  std::shared_ptr<State> _state;
};

}  // namespace mp::test
