#pragma once

#include "runner/channel.h"

namespace mp::runner {

// No recogniser on this desktop yet: every call fails with "not available".
class SpeechRecognitionChannel final : public Channel {
 public:
  QCoro::Task<QVariant> invoke(QString method, QVariant args) override;
};

}  // namespace mp::runner
