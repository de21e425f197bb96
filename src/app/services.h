#pragma once

#include "ui/kit/view_context.h"

#include <memory>

namespace mp {

class AppState;
class Clipboard;
class Dictation;
class EmailService;
class LocalVoice;
class Secrets;
class VoiceRouter;

// The shared services of the running program, filled in start-up order and
// handed to the views through their ViewContext. A member stays null while its
// service is absent: the sync service, the phone hub, the phone feed and remote
// control are null until they are built.
struct Services {
  AppState* state = nullptr;
  std::shared_ptr<Secrets> secrets;
  std::shared_ptr<EmailService> email;
  VoiceRouter* voice = nullptr;
  LocalVoice* localVoice = nullptr;
  Dictation* dictation = nullptr;
  Clipboard* clipboard = nullptr;

  ViewServices forViews() const {
    return ViewServices{
        .secrets = secrets.get(),
        .email = email.get(),
        .clipboard = clipboard,
        .voice = voice,
        .dictation = dictation,
    };
  }
};

}  // namespace mp
