#pragma once

#include <QString>

namespace mp {

// Ends a start-up that cannot go on: `line` says why (already printed). Where
// a display exists a message box says it too and the program ends when it is
// closed; without one it ends at once. The exit status is 1 and nothing is
// written.
void endFailedStart(const QString& line);

// Whether a window can be seen: not the offscreen or minimal platforms.
bool displayExists();

}  // namespace mp
