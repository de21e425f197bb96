#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace mp {

// What the tray menu and the hotkeys do beyond the window, filled by the
// composition root over the state, the voice and the mail.
class ShellCommands {
 public:
  virtual ~ShellCommands() = default;
  // A spoken summary: "today", "soon" or "week".
  virtual void narrate(const QString& scope) = 0;
  // The newest active alert done; nothing when none is active.
  virtual void completeNewestAlert() = 0;
  // The newest active alert snoozed for the first snooze preset (10 min without one).
  virtual void snoozeNewestAlert() = 0;
  virtual void readEmailsAloud() = 0;
  virtual void toggleMuteAll() = 0;
  // Quiet for `seconds`, or the quiet time ended when none.
  virtual void setVoiceQuiet(std::optional<int> seconds) = 0;
  // Writes every store's pending changes and waits for the writes.
  virtual QCoro::Task<> flushAll() = 0;
};

}  // namespace mp
