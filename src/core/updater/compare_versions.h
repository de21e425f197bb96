#pragma once

#include <QString>

namespace mp {

// Negative when `a` is older than `b`, 0 when equal, positive when newer. One
// leading "v" or "V" is ignored; the texts split at ".", "+" and "-"; a piece
// that is not a decimal number counts as 0; only the first four pieces count,
// missing ones as 0. A number too long for 64 bits counts as the largest one.
int compareVersions(const QString& a, const QString& b);

// The version text without one leading "v" or "V".
QString withoutVPrefix(const QString& version);

}  // namespace mp
