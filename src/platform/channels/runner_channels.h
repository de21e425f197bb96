#pragma once

#include "core/ports/audio_playback.h"
#include "core/ports/browser_opener.h"
#include "core/ports/relauncher.h"

#include <QString>

#include <map>
#include <memory>

namespace mp {

class ChannelRegistry;

// The runner's named desktop channels as typed ports: the one place above the
// runner that spells the channel names and methods.
class RunnerChannels final : public AudioPlayback, public BrowserOpener, public Relauncher {
 public:
  // `channels` lives as long as the event loop, longer than this.
  explicit RunnerChannels(ChannelRegistry& channels);
  ~RunnerChannels() override;

  AudioPlayer& player(const QString& playerId) override;
  QCoro::Task<bool> open(QUrl url) override;
  // Fails with ChannelError when the executable offers no relaunch.
  QCoro::Task<> requestRelaunch() override;

 private:
  class Player;
  ChannelRegistry& _channels;
  std::map<QString, std::unique_ptr<Player>> _players;
};

}  // namespace mp
