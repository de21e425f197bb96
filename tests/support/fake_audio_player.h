#pragma once

#include "core/ports/audio_playback.h"
#include "core/time/time.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace mp::test {

// A player that records every call with the (virtual) time it was made and
// keeps the state a real player would be in. It can be told to fail.
class FakeAudioPlayer final : public AudioPlayer {
 public:
  enum class Op { ReleaseMode, Volume, Play, Stop, Rate };
  struct Call {
    Time at;
    Op op;
    ReleaseMode mode = ReleaseMode::Stop;  // for ReleaseMode
    double volume = 0;                     // for Volume
    QString path;                          // for Play
  };

  explicit FakeAudioPlayer(QString id) : _id(std::move(id)) {}

  QString playerId() const override { return _id; }
  void setReleaseMode(ReleaseMode mode) override;
  void setVolume(double volume) override;
  void play(const QString& path) override;
  void stop() override;
  void setPlaybackRate(double rate) override;
  QCoro::Task<bool> playToEnd(QString path) override;
  // The file that plays reaches its end: playToEnd answers true.
  void finish();
  // The file that plays cannot be played: playToEnd answers false.
  void failToPlay();
  double playbackRate() const { return _rate; }

  // Makes every later call of `op` throw std::runtime_error (until cleared).
  void failOn(Op op, bool fail = true);

  const std::vector<Call>& calls() const { return _calls; }
  std::vector<Call> callsOf(Op op) const;
  // The volumes set, in order.
  std::vector<double> volumes() const;
  void clearCalls() { _calls.clear(); }

  // Current state, as a real player would have it.
  bool playing() const { return _playing; }
  ReleaseMode releaseMode() const { return _mode; }
  double volume() const { return _volume; }
  const QString& source() const { return _source; }

 private:
  void record(Call call);

  QString _id;
  std::vector<Call> _calls;
  std::set<Op> _failing;
  bool _playing = false;
  ReleaseMode _mode = ReleaseMode::Stop;
  double _volume = 1.0;
  QString _source;
  double _rate = 1.0;
  struct EndWait;
  std::shared_ptr<EndWait> _endWait;
  void endWait(bool reachedEnd);
};

// A playback service that hands out fake players by id.
class FakeAudioPlayback final : public AudioPlayback {
 public:
  AudioPlayer& player(const QString& playerId) override { return fake(playerId); }
  // The player under `playerId`, created on first use like a real one.
  FakeAudioPlayer& fake(const QString& playerId);
  bool has(const QString& playerId) const { return _players.count(playerId) != 0; }

 private:
  std::map<QString, std::unique_ptr<FakeAudioPlayer>> _players;
};

}  // namespace mp::test
