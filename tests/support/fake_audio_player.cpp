/*
 * Stands in for audio output: each control call is logged with its virtual time and then applied
 * to simple state fields. A pending `playToEnd` is held in `_endWait` until the test calls
 * `finish` or `failToPlay`, or until another `play` or `stop` cuts it short.
 */
#include "support/fake_audio_player.h"

#include "core/async/completion.h"
#include "core/time/clock.h"

#include <algorithm>
#include <stdexcept>

namespace mp::test {

struct FakeAudioPlayer::EndWait {
  Completion done;
  bool reachedEnd = false;
};

void FakeAudioPlayer::endWait(bool reachedEnd) {
  if (!_endWait) return;
  // Emptying the slot before finishing means that whatever runs as a result can start a new wait
  // without it being lost.
  const auto wait = std::move(_endWait);
  wait->reachedEnd = reachedEnd;
  wait->done.finish();
}

void FakeAudioPlayer::setPlaybackRate(double rate) {
  record({.op = Op::Rate, .volume = rate});
  _rate = rate;
}

QCoro::Task<bool> FakeAudioPlayer::playToEnd(QString path) {
  // `play` comes first because it answers an earlier wait with false; storing the new wait before
  // it would end that one instead. If `play` throws, no wait is left behind.
  play(path);
  auto wait = std::make_shared<EndWait>();
  _endWait = wait;
  co_await wait->done;
  co_return wait->reachedEnd;
}

void FakeAudioPlayer::finish() {
  _playing = false;
  endWait(true);
}

void FakeAudioPlayer::failToPlay() {
  _playing = false;
  endWait(false);
}

void FakeAudioPlayer::record(Call call) {
  call.at = now();
  _calls.push_back(std::move(call));
  // The call is logged before the throw, so failed attempts show up in `calls()`, while the
  // callers' state changes, which come after `record`, do not happen.
  if (_failing.count(_calls.back().op)) throw std::runtime_error("fake audio player failure");
}

void FakeAudioPlayer::setReleaseMode(ReleaseMode mode) {
  record({.op = Op::ReleaseMode, .mode = mode});
  _mode = mode;
}

void FakeAudioPlayer::setVolume(double volume) {
  record({.op = Op::Volume, .volume = volume});
  // The log keeps the value as requested and the state is clamped: `setVolume(1.5)` records 1.5
  // but leaves `volume()` at 1.0.
  _volume = std::clamp(volume, 0.0, 1.0);
}

void FakeAudioPlayer::play(const QString& path) {
  endWait(false);
  record({.op = Op::Play, .path = path});
  _source = path;
  _playing = true;
}

void FakeAudioPlayer::stop() {
  endWait(false);
  record({.op = Op::Stop});
  _playing = false;
}

void FakeAudioPlayer::failOn(Op op, bool fail) {
  if (fail)
    _failing.insert(op);
  else
    _failing.erase(op);
}

std::vector<FakeAudioPlayer::Call> FakeAudioPlayer::callsOf(Op op) const {
  std::vector<Call> out;
  std::copy_if(_calls.begin(), _calls.end(), std::back_inserter(out), [op](const Call& c) { return c.op == op; });
  return out;
}

std::vector<double> FakeAudioPlayer::volumes() const {
  std::vector<double> out;
  for (const Call& c : _calls)
    if (c.op == Op::Volume) out.push_back(c.volume);
  return out;
}

FakeAudioPlayer& FakeAudioPlayback::fake(const QString& playerId) {
  auto& slot = _players[playerId];
  if (!slot) slot = std::make_unique<FakeAudioPlayer>(playerId);
  return *slot;
}

}  // namespace mp::test
