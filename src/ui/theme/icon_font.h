#pragma once

namespace mp {

// Adds the Material Icons font built into the program to the application's
// fonts, once; true when it is there. Called at start; drawing an icon calls
// it too, so icons never depend on a font the desktop may lack.
bool loadIconFont();

}  // namespace mp
