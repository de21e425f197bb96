#pragma once

namespace mp {

class AppState;
class Clipboard;
class Dictation;
class EmailService;
class PhoneCloud;
class PhoneHub;
class Presenter;
class Refresher;
class RemoteControl;
class Secrets;
class SyncService;
class VoiceRouter;
struct Theme;

// The shared services a screen may use; a member is null while its service
// is absent (not started, or not built in this configuration), so views test it first.
struct ViewServices {
  Secrets* secrets = nullptr;
  EmailService* email = nullptr;
  SyncService* sync = nullptr;
  PhoneHub* phoneHub = nullptr;
  PhoneCloud* phoneCloud = nullptr;
  RemoteControl* remote = nullptr;
  Clipboard* clipboard = nullptr;
  VoiceRouter* voice = nullptr;
  Refresher* refresher = nullptr;
  Dictation* dictation = nullptr;
};

// What every view is built with, handed down from the root view.
struct ViewContext {
  AppState* state = nullptr;
  Presenter* presenter = nullptr;
  const Theme* theme = nullptr;
  ViewServices services;
};

}  // namespace mp
