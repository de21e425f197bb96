#pragma once

#include "core/ports/speaker.h"

namespace mp {

class AppState;
class VoiceRouter;

// The state's speaker: every text goes to the voice router with the state's
// settings of the moment. Nothing is spoken until both are set.
class RouterSpeaker final : public Speaker {
 public:
  void bind(AppState* state, VoiceRouter* router) {
    _state = state;
    _router = router;
  }
  QCoro::Task<> speak(QString text, QString source, bool asked) override;

 private:
  AppState* _state = nullptr;
  VoiceRouter* _router = nullptr;
};

}  // namespace mp
