#pragma once

#include "core/voice/local_voice_status.h"

#include <QString>

#include <functional>

namespace mp {

class AppState;

// Announces "Natural voices are ready" once the offline voice becomes ready
// after a download or unpacking seen in this run; a pack ready at start says nothing.
class VoiceReadyNotice {
 public:
  // `voiceName` gives the name of the voice the router now chooses, "" for none.
  VoiceReadyNotice(AppState& state, std::function<QString()> voiceName)
      : _state(state), _voiceName(std::move(voiceName)) {}

  // Called on every change of the offline voice.
  void onStatus(LocalVoiceStatus status);

 private:
  AppState& _state;
  std::function<QString()> _voiceName;
  bool _busy = false;
};

}  // namespace mp
