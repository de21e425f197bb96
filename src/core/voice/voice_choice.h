#pragma once

#include "core/voice/voice_option.h"

#include <functional>
#include <optional>

namespace mp {

struct Settings;
class Secrets;

// Which voice speaks: the rules that pick an option from the settings, the
// stored API keys and whether the offline voice pack is ready.
class VoiceChoice {
 public:
  // `secrets` may be null (nothing stored yet); `offlineReady` tells whether
  // the offline voice pack can speak.
  VoiceChoice(const Secrets* secrets, std::function<bool()> offlineReady);

  // The stored API key of a provider, or none ("builtin" and unknown providers have none).
  std::optional<QString> keyFor(const QString& provider) const;
  // The option can speak now: the pack is ready, or its provider's key is stored.
  bool usable(const VoiceOption& option) const;
  // The voice to use, or none for the system voice.
  std::optional<VoiceOption> resolve(const Settings& settings) const;

  // Whether speech may play under this computer's voice mode.
  static bool allowed(const Settings& settings, bool asked);

 private:
  const Secrets* _secrets;
  std::function<bool()> _offlineReady;
};

}  // namespace mp
