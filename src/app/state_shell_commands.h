#pragma once

#include "platform/desktop_shell/shell_commands.h"

#include <functional>

namespace mp {

class AppState;
class EmailService;
class Speaker;
class VoiceRouter;

// The tray's and the hotkeys' commands over the state, the voice router and
// the mail. A service not yet set leaves its commands doing nothing.
class StateShellCommands final : public ShellCommands {
 public:
  explicit StateShellCommands(AppState& state) : _state(state) {}
  void setVoice(VoiceRouter* router, Speaker* speaker) {
    _router = router;
    _speaker = speaker;
  }
  void setEmail(EmailService* email) { _email = email; }

  void narrate(const QString& scope) override;
  void completeNewestAlert() override;
  void snoozeNewestAlert() override;
  void readEmailsAloud() override;
  void toggleMuteAll() override;
  void setVoiceQuiet(std::optional<int> seconds) override;
  QCoro::Task<> flushAll() override;

 private:
  AppState& _state;
  VoiceRouter* _router = nullptr;
  Speaker* _speaker = nullptr;
  EmailService* _email = nullptr;
};

}  // namespace mp
