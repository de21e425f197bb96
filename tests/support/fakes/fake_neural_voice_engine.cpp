/*
 * Simulates speech engines whose work runs on another thread. All engines from one factory share a
 * single mutex-guarded state, where they log their calls and take permits that the test grants.
 */
#include "support/fakes/fake_neural_voice_engine.h"

#include <QThread>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace mp::test {

class FakeVoiceEngines::Engine final : public NeuralVoiceEngine {
 public:
  explicit Engine(std::shared_ptr<State> state) : _state(std::move(state)) {}

  void build(const KokoroModel& model) override {
    std::lock_guard lock(_state->mutex);
    _state->builds.push_back(model);
  }

  SynthesizedAudio generate(const QString& text, int speakerId, double speed) override {
    std::chrono::milliseconds work{0};
    {
      std::unique_lock lock(_state->mutex);
      ++_state->started;
      // Counts this job in before taking the maximum, so a lone job gives 1 and two overlapping
      // ones give 2.
      _state->mostAtOnce = std::max(_state->mostAtOnce, ++_state->inside);
      _state->generated.push_back({text, speakerId, speed, QThread::currentThread()->objectName()});
      if (_state->holding) {
        // Waiting frees the mutex, so the test can still read and release. A permit granted early
        // is kept, and each one lets a single job through.
        _state->wake.wait(lock, [&] { return _state->permits > 0; });
        --_state->permits;
      }
      work = _state->work;
    }
    if (work.count() > 0) std::this_thread::sleep_for(work);
    {
      std::lock_guard lock(_state->mutex);
      --_state->inside;
    }
    if (text.startsWith(u"fail")) throw std::runtime_error("engine broke");
    if (text.isEmpty()) return {};
    return {std::vector<float>(480, 0.5f), 24000};
  }

 private:
  std::shared_ptr<State> _state;
};

NeuralVoiceEngineFactory FakeVoiceEngines::factory() const {
  return [state = _state]() -> std::unique_ptr<NeuralVoiceEngine> {
    {
      std::lock_guard lock(state->mutex);
      ++state->made;
    }
    return std::make_unique<Engine>(state);
  };
}

void FakeVoiceEngines::release(int jobs) {
  {
    std::lock_guard lock(_state->mutex);
    _state->permits += jobs;
  }
  _state->wake.notify_all();
}

void FakeVoiceEngines::releaseAll() {
  {
    std::lock_guard lock(_state->mutex);
    _state->holding = false;
    // Jobs already waiting look only at permits, so clearing the flag alone would not free them.
    // Unused permits stay and also let jobs through after a later hold().
    _state->permits += 1000;
  }
  _state->wake.notify_all();
}

}  // namespace mp::test
