#pragma once

#include "core/settings/settings.h"
#include "core/time/time.h"

#include <optional>

namespace mp {

// When the next scheduled summary is due after `now`: the first slot strictly
// after the current minute's slot, slots being multiples of `narrationEvery`
// (at least 5) minutes counted from midnight between `narrationFrom` and
// `narrationTo`; past the last one, tomorrow's first; none when no slot fits
// a day. Slots are wall-clock times of day. Does not look at `narrationEnabled`.
std::optional<Time> nextNarrationAt(const Settings& settings, Time now);

}  // namespace mp
