#pragma once

namespace mp {

class AppState;
class CloudVoice;
class SystemVoice;
class BrowserOpener;
class Clipboard;
class DesktopSteps;
class Dictation;
class EmailService;
class Firewall;
class HttpClient;
class LocalVoice;
class PhoneCloud;
class PhoneHub;
class PhoneLan;
class PowerTimer;
class Presenter;
class Refresher;
class RemoteControl;
class Secrets;
class SyncService;
class Updater;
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
  Updater* updater = nullptr;
  LocalVoice* localVoice = nullptr;
  HttpClient* http = nullptr;
  BrowserOpener* browser = nullptr;
  Firewall* firewall = nullptr;
  // The phone link's receiver on the local network.
  PhoneLan* phoneLan = nullptr;
  PowerTimer* powerTimer = nullptr;
  // The settings' and the widget's way to the desktop shell.
  DesktopSteps* desktop = nullptr;
  // The synthesising voices (their last failure, an ElevenLabs account's voices)
  // and the system voice (its installed voices), for the voice settings.
  CloudVoice* cloudVoice = nullptr;
  SystemVoice* systemVoice = nullptr;
};

// What every view is built with, handed down from the root view.
struct ViewContext {
  AppState* state = nullptr;
  Presenter* presenter = nullptr;
  const Theme* theme = nullptr;
  ViewServices services;
};

}  // namespace mp
