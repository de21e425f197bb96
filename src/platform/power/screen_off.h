#pragma once

struct xcb_connection_t;

namespace mp {

// Turns the screen off through the X server's DPMS, on the program's own
// display connection or on `connection`; throws "This screen can't be turned
// off from here." where there is no X display or it has no DPMS.
void turnScreenOffByDpms();
void turnScreenOffByDpms(xcb_connection_t* connection);

}  // namespace mp
