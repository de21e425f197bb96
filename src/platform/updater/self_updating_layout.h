#pragma once

#include <QString>

#include <optional>

namespace mp {

// The user's self-updating installation: <root>/versions/<version>/ holds each
// installed version, <root>/current is a link to the running one, and <root>
// is writable by the user.
//
// The root of that layout when `programFolder` (the running executable's real
// folder) is the version `current` links to; none for any other installation.
std::optional<QString> selfUpdatingRoot(const QString& programFolder);

// What starts the program at log-in: <root>/current/MirelPindle on the
// self-updating layout, so an update takes effect there too; else the
// executable in `programFolder`.
QString launcherPath(const QString& programFolder);

}  // namespace mp
