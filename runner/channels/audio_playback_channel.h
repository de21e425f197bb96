#pragma once

#include "runner/channel.h"

namespace mp::runner {

// Audio playback; until a player is wired in, every call fails with "not available".
class AudioPlaybackChannel final : public Channel {
 public:
  QCoro::Task<QVariant> invoke(QString method, QVariant args) override;
};

}  // namespace mp::runner
