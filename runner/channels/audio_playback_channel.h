#pragma once

#include "runner/channel.h"

#include <memory>

namespace mp {
class AudioPlayback;
}

namespace mp::runner {

// Audio playback: players under fixed ids over the desktop's playback service.
// Methods and arguments as core/channels/channel_names.h lists them.
class AudioPlaybackChannel final : public Channel {
 public:
  explicit AudioPlaybackChannel(std::unique_ptr<AudioPlayback> playback);
  ~AudioPlaybackChannel() override;
  QCoro::Task<QVariant> invoke(QString method, QVariant args) override;

 private:
  std::unique_ptr<AudioPlayback> _playback;
};

}  // namespace mp::runner
