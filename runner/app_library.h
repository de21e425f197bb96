#pragma once

#include "app_entry.h"

#include <QString>

namespace mp::runner {

// Loads the application library at `path` and finds its entry. On failure
// returns nullptr and sets `error` to one line naming the library and the cause.
// The library stays loaded for the life of the process.
AppEntry loadAppEntry(const QString& path, QString* error);

// The folder of the running program, known before the toolkit is set up.
QString programFolder();

}  // namespace mp::runner
