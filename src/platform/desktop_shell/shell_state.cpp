/*
 * Passes each call straight to the application state, so the shell depends only on the small
 * ShellState interface.
 */
#include "platform/desktop_shell/shell_state.h"

#include "core/state/app_state.h"

namespace mp {

const Settings& AppStateForShell::settings() const { return _state.settings(); }

void AppStateForShell::updateSettings(const std::function<void(Settings&)>& mutate) { _state.updateSettings(mutate); }

void AppStateForShell::dismissAll() { _state.dismissAll(); }

}  // namespace mp
