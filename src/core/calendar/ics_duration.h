#pragma once

#include "core/time/time.h"

#include <QStringView>

#include <optional>

namespace mp::ics {

// Reads a DURATION value: [+|-]P[nW][nD][T[nH][nM][nS]], case-sensitive;
// days count as 24 hours of elapsed time. None when it does not match.
std::optional<Duration> parseDuration(QStringView text);

}  // namespace mp::ics
