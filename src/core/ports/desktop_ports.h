#pragma once

namespace mp {

class AlertPresenter;
class AudioPlayback;
class BrowserOpener;
class FullScreenTest;
class MailSummary;
class Power;
class Recogniser;
class Speaker;
class Toasts;

// The desktop as the core sees it, filled by the composition root. A null
// port means that step is skipped, so the core runs without any of them.
// None is owned.
struct DesktopPorts {
  Speaker* speaker = nullptr;
  AlertPresenter* alertPresenter = nullptr;
  Toasts* toasts = nullptr;
  FullScreenTest* fullScreen = nullptr;
  AudioPlayback* audio = nullptr;
  Power* power = nullptr;
  Recogniser* recogniser = nullptr;
  BrowserOpener* browser = nullptr;
  MailSummary* mail = nullptr;
};

}  // namespace mp
