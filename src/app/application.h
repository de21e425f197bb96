#pragma once

#include "app_entry.h"

#include <QStringList>

namespace mp {

// The composition root: the one place that chooses the concrete desktop
// implementations and builds the services in their start-up order. Called
// once by the application library's entry; what it builds lives until the
// process ends.
void startApplication(const AppLaunch& launch);

// Whether the program was started with the desktop session: "--autostart" as
// a whole argument.
bool startedByAutostart(const QStringList& arguments);

}  // namespace mp
