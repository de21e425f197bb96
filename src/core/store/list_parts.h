#pragma once

#include "core/json/json.h"

#include <functional>

namespace mp {

// How many parts a stored list of `bytes` is read in: one per megabyte, at
// most one per processor.
int partsToRead(qsizetype bytes);

// Reads every run of `runs` at once, run 0 on the calling thread and each other
// on a thread of its own, handing each element to `element` with its run's
// number. True when every element read; a failure thrown by `element` comes
// back here once every run has ended. With `text`, each element's text is
// offered to it first (see ElementRuns::forEach).
bool readAtOnce(const ElementRuns& runs, const std::function<void(int run, Json&&)>& element,
                const std::function<bool(int run, std::string_view)>& text = {});

}  // namespace mp
