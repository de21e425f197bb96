#pragma once

#include <QList>
#include <QRect>

#include <sys/types.h>

struct xcb_connection_t;

namespace mp {

// Whether the window in front is a full-screen window of another program.
struct ForegroundInfo {
  bool fullscreen = false;
};

// The monitor a window belongs to: the one it overlaps most, else the nearest.
// Null when there are no monitors.
QRect nearestMonitor(const QRect& window, const QList<QRect>& monitors);
// The window covers the monitor on all four sides.
bool coversMonitor(const QRect& window, const QRect& monitor);

// The test on an X display through EWMH: the active window, unless it is ours
// (by `_NET_WM_PID`), the desktop or a dock, against the RandR monitor nearest
// to it. Any missing property, X error or vanished window answers no.
ForegroundInfo foregroundInfo(xcb_connection_t* connection, int screenNumber, pid_t ownPid);

}  // namespace mp
