/*
 * Simulates playback with a scheduler timer that finishes the completion the speaker awaits;
 * stopping finishes it early.
 */
#include "support/fakes/fake_speakers.h"

#include <stdexcept>

namespace mp::test {

QCoro::Task<> FakePlayer::play(const QString& text) {
  // A new text cuts off the one still playing, whose play() then ends normally.
  stopNow();
  spoken.append(text);
  Completion done;
  _current = done;
  _timer = Scheduler::instance().after(playFor, [this, done]() mutable {
    // Clears only its own playback, never one that began later.
    if (_current && *_current == done) _current.reset();
    done.finish();
  });
  co_await done;
}

void FakePlayer::stopNow() {
  if (!_current) return;
  Scheduler::instance().cancel(_timer);
  auto current = *_current;
  // Reset first, so whatever finish() resumes already sees playing() as false.
  _current.reset();
  current.finish();
}

QCoro::Task<> FakeCloudSpeaker::speak(CloudSpeech speech) {
  requests.push_back(speech);
  // The failed request is still recorded, and a playing text goes on.
  if (fail) throw std::runtime_error("The voice service said no.");
  co_await play(speech.text);
}

QCoro::Task<> FakeCloudSpeaker::stop() {
  ++stops;
  stopNow();
  co_return;
}

QCoro::Task<> FakeSystemVoice::speak(QString text, int, std::optional<QString>, double, double volume) {
  lastVolume = volume;
  co_await play(text);
}

QCoro::Task<> FakeSystemVoice::stop() {
  ++stops;
  stopNow();
  co_return;
}

QCoro::Task<QStringList> FakeSystemVoice::voices() {
  QStringList answer = installed;  // a copy: returning the member itself hands it over and empties it
  co_return answer;
}

}  // namespace mp::test
