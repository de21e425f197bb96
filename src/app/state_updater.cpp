/*
 * Builds an updater whose mode, alert and flush ports read the application state at each call,
 * replacing whatever `desk` held there. They capture `state` by reference, so it must outlive the
 * updater.
 */
#include "app/state_updater.h"

#include "core/settings/settings_enums.h"
#include "core/state/app_state.h"
#include "core/updater/built_in_release.h"

namespace mp {

std::unique_ptr<Updater> makeStateUpdater(HttpClient& http, UpdaterSetup setup, AppState& state, UpdaterPorts desk) {
  if (!updatesItself(setup)) return nullptr;
  desk.updateMode = [&state] { return settingText(state.settings().updateMode); };
  desk.alertActive = [&state] { return !state.active().isEmpty(); };
  desk.flush = [&state] { return state.flush(); };
  return std::make_unique<Updater>(http, std::move(setup), std::move(desk));
}

}  // namespace mp
