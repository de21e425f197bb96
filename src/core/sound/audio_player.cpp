#include "core/sound/audio_player.h"

#include <map>
#include <memory>

namespace mp {
namespace {

// Stands in until a real service is installed: accepts everything, plays nothing.
class SilentPlayer final : public AudioPlayer {
 public:
  explicit SilentPlayer(QString id) : _id(std::move(id)) {}
  QString playerId() const override { return _id; }
  void setReleaseMode(ReleaseMode) override {}
  void setVolume(double) override {}
  void play(const QString&) override {}
  void stop() override {}
  void setPlaybackRate(double) override {}
  QCoro::Task<bool> playToEnd(QString) override { co_return false; }

 private:
  QString _id;
};

class SilentPlayback final : public AudioPlayback {
 public:
  AudioPlayer& player(const QString& playerId) override {
    // Indexing creates an empty slot for a new id, so a player is built on first request and the
    // same object is returned afterwards.
    auto& slot = _players[playerId];
    if (!slot) slot = std::make_unique<SilentPlayer>(playerId);
    return *slot;
  }

 private:
  std::map<QString, std::unique_ptr<SilentPlayer>> _players;
};

SilentPlayback& silentPlayback() {
  static SilentPlayback silent;
  return silent;
}

AudioPlayback* g_installed = nullptr;

}  // namespace

AudioPlayback& installedAudioPlayback() { return g_installed ? *g_installed : silentPlayback(); }

AudioPlayback* installAudioPlayback(AudioPlayback* playback) {
  AudioPlayback* previous = g_installed;
  g_installed = playback;
  return previous;
}

}  // namespace mp
