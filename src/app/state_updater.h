#pragma once

#include "core/updater/updater.h"

#include <memory>

namespace mp {

class AppState;
class HttpClient;

// The updater of a build that updates itself, over the state: the `updateMode`
// setting as it is now, whether an alert is active, and the state's flush;
// `desk` brings the full-screen test, the browser and the installer. Null for
// a build given no release repository.
std::unique_ptr<Updater> makeStateUpdater(HttpClient& http, UpdaterSetup setup, AppState& state, UpdaterPorts desk);

}  // namespace mp
