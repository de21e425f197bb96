#pragma once

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace mp {

// The toolkit's own X connection, or null off X11.
inline xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The root window of the one X screen, which holds every monitor on today's desktops.
inline xcb_window_t x11Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

}  // namespace mp
