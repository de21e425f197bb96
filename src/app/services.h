/*
 * Gathers the program's services in one plain struct and hands them to the views as a
 * ViewServices. Secrets and email are held by shared_ptr and so kept alive by each copy of the
 * struct; the others are raw pointers it never deletes, whose targets must outlive their use.
 * Since the code here just stores and passes pointers, forward declarations are enough.
 */
#pragma once

#include "ui/kit/view_context.h"

#include <memory>

namespace mp {

class AppState;
class BrowserOpener;
class CloudVoice;
class SystemVoice;
class Clipboard;
class DesktopSteps;
class Firewall;
class HttpClient;
class PhoneLan;
class PowerTimer;
class Dictation;
class EmailService;
class LocalVoice;
class PhoneCloud;
class PhoneHub;
class Refresher;
class RemoteControl;
class Secrets;
class SyncService;
class Updater;
class VoiceRouter;

// The shared services of the running program, filled in start-up order and
// handed to the views through their ViewContext. A member stays null while its
// service is absent.
struct Services {
  AppState* state = nullptr;
  std::shared_ptr<Secrets> secrets;
  std::shared_ptr<EmailService> email;
  VoiceRouter* voice = nullptr;
  LocalVoice* localVoice = nullptr;
  Dictation* dictation = nullptr;
  Clipboard* clipboard = nullptr;
  SyncService* sync = nullptr;
  PhoneHub* phoneHub = nullptr;
  PhoneCloud* phoneCloud = nullptr;
  RemoteControl* remote = nullptr;
  Refresher* refresher = nullptr;
  Updater* updater = nullptr;
  HttpClient* http = nullptr;
  BrowserOpener* browser = nullptr;
  Firewall* firewall = nullptr;
  PhoneLan* phoneLan = nullptr;
  PowerTimer* powerTimer = nullptr;
  DesktopSteps* desktop = nullptr;
  CloudVoice* cloudVoice = nullptr;
  SystemVoice* systemVoice = nullptr;

  // Takes the pointers as they stand at the call: a service set here later does not reach a
  // ViewServices built earlier. The initializers must follow the declaration order of
  // ViewServices, not of this struct. get() hands over no ownership and gives null for an empty
  // shared_ptr.
  ViewServices forViews() const {
    return ViewServices{
        .secrets = secrets.get(),
        .email = email.get(),
        .sync = sync,
        .phoneHub = phoneHub,
        .phoneCloud = phoneCloud,
        .remote = remote,
        .clipboard = clipboard,
        .voice = voice,
        .refresher = refresher,
        .dictation = dictation,
        .updater = updater,
        .localVoice = localVoice,
        .http = http,
        .browser = browser,
        .firewall = firewall,
        .phoneLan = phoneLan,
        .powerTimer = powerTimer,
        .desktop = desktop,
        .cloudVoice = cloudVoice,
        .systemVoice = systemVoice,
    };
  }
};

}  // namespace mp
