#pragma once

#include "runner/channel.h"

namespace mp::runner {

// The runner has no recogniser of its own: until the application serves this
// channel (ChannelRegistry::serve), every call fails with "not available".
class SpeechRecognitionChannel final : public Channel {
 public:
  QCoro::Task<QVariant> invoke(QString method, QVariant args) override;
};

}  // namespace mp::runner
