#include "platform/window/frame_position_watch.h"

#include "platform/window/x11_connection.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace mp {

namespace {

// The frame may be gone by the time the server reads this: its error is dropped, not logged.
void selectStructureEvents(xcb_connection_t* c, xcb_window_t window, bool on) {
  const std::uint32_t mask = on ? XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
  const xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask);
  xcb_discard_reply(c, cookie.sequence);
}

}  // namespace

FramePositionWatch::FramePositionWatch(QWidget& window) : _window(&window) {
  if (!x11Connection()) return;
  qGuiApp->installNativeEventFilter(this);
  _installed = true;
}

FramePositionWatch::~FramePositionWatch() {
  if (!_installed || !qGuiApp) return;
  qGuiApp->removeNativeEventFilter(this);
  if (xcb_connection_t* c = x11Connection(); c && _frame) {
    selectStructureEvents(c, _frame, false);
    xcb_flush(c);
  }
}

std::uint32_t FramePositionWatch::windowId() const {
  // Without creating a native window for a widget that has none yet.
  const QWindow* handle = _window ? _window->windowHandle() : nullptr;
  return handle && handle->handle() ? std::uint32_t(handle->winId()) : 0;
}

bool FramePositionWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const bool sent = event->response_type & 0x80;
  switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
      const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      const std::uint32_t id = windowId();
      if (!id || reparent->window != id) break;
      xcb_connection_t* c = x11Connection();
      watchFrame(reparent->parent == x11Root(c) ? 0 : reparent->parent);
      // The frame may have been placed before it was watched.
      if (_frame) tellTruePosition(id);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (sent || !_frame || configure->window != _frame || configure->event != _frame) break;
      const QPoint place(configure->x, configure->y);
      if (place == _framePlace) break;
      _framePlace = place;
      if (const std::uint32_t id = windowId()) tellTruePosition(id);
      break;
    }
    default: break;
  }
  return false;  // Qt handles every event as before
}

void FramePositionWatch::watchFrame(std::uint32_t frame) {
  if (frame == _frame) return;
  xcb_connection_t* c = x11Connection();
  if (_frame) selectStructureEvents(c, _frame, false);
  _frame = frame;
  _framePlace.reset();
  if (_frame) selectStructureEvents(c, _frame, true);
}

void FramePositionWatch::tellTruePosition(std::uint32_t window) {
  xcb_connection_t* c = x11Connection();
  // Held while the place and size are read and sent, so no change by another
  // client falls in between: a later one reaches Qt after this event, never before.
  xcb_grab_server(c);
  const xcb_translate_coordinates_cookie_t place = xcb_translate_coordinates(c, window, x11Root(c), 0, 0);
  const xcb_get_geometry_cookie_t size = xcb_get_geometry(c, window);
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(c, place, nullptr);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, size, nullptr);
  if (at && geometry) {
    // What ICCCM asks a window manager to send when it moves a window's frame.
    xcb_configure_notify_event_t notify{};
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = window;
    notify.window = window;
    notify.above_sibling = XCB_NONE;
    notify.x = at->dst_x;
    notify.y = at->dst_y;
    notify.width = geometry->width;
    notify.height = geometry->height;
    notify.border_width = geometry->border_width;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notify));
  }
  xcb_ungrab_server(c);
  xcb_flush(c);
  std::free(at);
  std::free(geometry);
}

}  // namespace mp
