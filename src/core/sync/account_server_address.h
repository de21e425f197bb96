#pragma once

#include <QString>

namespace mp {

// The account server this build talks to unless the user sets another.
QString builtInAccountServer();

// The base address from the `syncServer` setting: trimmed, the built-in one
// when blank, then without trailing "/".
QString accountServerAddress(const QString& setting);

}  // namespace mp
