#pragma once

#include "core/updater/updater.h"

#include <QString>

namespace mp {

// Where this build looks for its releases: the code-hosting service and the
// repository given when it was built, the account server's built-in address as
// the download site, and `downloadFolder`. A build given no repository does not
// update itself (`updatesItself` false).
UpdaterSetup builtInReleaseSetup(QString downloadFolder);

bool updatesItself(const UpdaterSetup& setup);

}  // namespace mp
