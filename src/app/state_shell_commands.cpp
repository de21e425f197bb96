/*
 * Turns commands without arguments or with plain ones into calls on the state, the mail and the
 * voice router. Work that takes time is spawned, so the caller does not wait for it; flushAll() is
 * instead a task to be awaited.
 */
#include "app/state_shell_commands.h"

#include "core/async/spawn.h"
#include "core/email/email_read_out.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "core/voice/quiet_time.h"

namespace mp {

void StateShellCommands::narrate(const QString& scope) {
  spawn(_state.narrate(NarrateOptions{.scope = settingFromText<NarrationScope>(scope)}), QStringLiteral("narrate"));
}

void StateShellCommands::completeNewestAlert() {
  // The active list runs newest first, and first() needs a non-empty list.
  if (_state.active().isEmpty()) return;
  _state.completeAlert(_state.active().first());
}

void StateShellCommands::snoozeNewestAlert() {
  if (_state.active().isEmpty()) return;
  const auto& presets = _state.settings().snoozePresets;
  // Presets of 5 and 15 give 5 minutes; an empty list gives 10.
  const std::int64_t minutes = presets.empty() ? 10 : presets.front();
  _state.snoozeAlert(_state.active().first(), mp::minutes(minutes));
}

void StateShellCommands::readEmailsAloud() {
  if (!_email || !_speaker) return;
  spawn(mp::readEmailsAloud(*_email, _speaker), QStringLiteral("read mail"));
}

void StateShellCommands::toggleMuteAll() {
  if (_router) mp::toggleMuteAll(_state, *_router);
}

void StateShellCommands::setVoiceQuiet(std::optional<int> seconds) {
  if (!_router) return;
  // Zero seconds is still a given duration; only an absent value takes the second call.
  if (seconds)
    mp::setVoiceQuiet(_state, *_router, mp::seconds(*seconds));
  else
    mp::setVoiceQuiet(_state, *_router, std::nullopt, true);
}

QCoro::Task<> StateShellCommands::flushAll() {
  // The state's store and every other one: mail, sync and phone keep theirs.
  auto flushingState = _state.flush();
  // The state's flush finishes before the other stores are started.
  co_await std::move(flushingState);
  auto flushingAll = flushAllStores();
  co_await std::move(flushingAll);
}

}  // namespace mp
