#pragma once

#include <QString>

namespace mp::runner {

// The program a relaunch starts: <root>/current/MirelPindle when `programFolder`
// is <root>/versions/<version> (the self-updating layout); empty otherwise.
QString relaunchTarget(const QString& programFolder);

// Starts relaunchTarget(programFolder) detached, without arguments; false when
// there is none or it could not start.
bool relaunch(const QString& programFolder);

}  // namespace mp::runner
