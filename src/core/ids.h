#pragma once

#include "core/time/time.h"

#include <QString>

#include <cstdint>

namespace mp {

// A random version-4 UUID in lower case, the id of every new item.
QString newId();
// A history entry id: the time in microseconds in base 36, then a random
// number below 2147483647 in base 36, with no separator.
QString newHistoryId(Time at);
// Non-negative numbers in base 36 (0-9, a-z).
QString toBase36(std::uint64_t value);

}  // namespace mp
