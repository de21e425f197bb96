#pragma once

#include "core/voice/voice_option.h"

#include <QCoroTask>
#include <QString>

namespace mp {

// What the router asks of a synthesising voice (cloud services, or the offline
// pack whose audio the same player plays).
struct CloudSpeech {
  QString text;
  VoiceOption option;
  QString apiKey;  // "" for the offline voice and when none is stored
  QString model;
  QString accent;
  double rate = 1.0;
  double volume = 1.0;
  int pauseMs = 900;
};

class CloudSpeaker {
 public:
  virtual ~CloudSpeaker() = default;
  // Ends when the text has been played or stopped; throws the failure's sentence.
  virtual QCoro::Task<> speak(CloudSpeech speech) = 0;
  virtual QCoro::Task<> stop() = 0;
};

}  // namespace mp
