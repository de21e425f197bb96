#pragma once

#include "core/voice/cloud_speaker.h"

#include <stdexcept>

namespace mp {

// Stands in while no synthesising voice is built into the program: every
// request fails, so the router speaks with the system voice.
class UnavailableCloudVoice final : public CloudSpeaker {
 public:
  QCoro::Task<> speak(CloudSpeech) override {
    throw std::runtime_error("This voice is not available on this computer.");
    co_return;
  }
  QCoro::Task<> stop() override { co_return; }
};

}  // namespace mp
