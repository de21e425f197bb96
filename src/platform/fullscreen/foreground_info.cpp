/*
 * Tells whether the active X11 window fills its monitor. foregroundInfo() reads the active window
 * from the root window, passes over this process's own windows, desktops and docks, then compares
 * the window's rectangle with the monitor it overlaps most. Both rectangles are in root window
 * coordinates. A failed step, such as a window that closes between two requests, gives a default
 * ForegroundInfo instead of an error.
 */
#include "platform/fullscreen/foreground_info.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace mp {

namespace {

struct FreeDeleter {
  // XCB allocates replies with malloc, so they need free() and not delete.
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  // The 1 asks only for an existing atom: an unknown name gives XCB_ATOM_NONE, which property32()
  // turns into "no value".
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads at most `maxItems` 32-bit items of a property; none when missing or of another type.
std::optional<std::vector<uint32_t>> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                xcb_atom_t type, uint32_t maxItems) {
  if (property == XCB_ATOM_NONE) return std::nullopt;
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, maxItems), nullptr));
  if (!reply || reply->type != type || reply->format != 32) return std::nullopt;
  // The length comes in bytes: 16 bytes are 4 items.
  const int n = xcb_get_property_value_length(reply.get()) / 4;
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + n);
}

xcb_screen_t* screenOf(xcb_connection_t* c, int number) {
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
    if (i == number) return it.data;
  }
  return nullptr;
}

QList<QRect> monitorsOf(xcb_connection_t* c, xcb_window_t root) {
  QList<QRect> monitors;
  Reply<xcb_randr_get_monitors_reply_t> reply(
      xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
  // The empty list later gives a null monitor, and foregroundInfo() stops there.
  if (!reply) return monitors;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it))
    monitors.append(QRect(it.data->x, it.data->y, it.data->width, it.data->height));
  return monitors;
}

std::optional<QRect> rootGeometry(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geometry) return std::nullopt;
  // A window's own position is relative to its parent, often a window manager's frame. Translating
  // its corner (0, 0) gives the place on the root window.
  Reply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
  if (!origin) return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

}  // namespace

QRect nearestMonitor(const QRect& window, const QList<QRect>& monitors) {
  QRect best;
  // Starts below zero so that the first monitor is taken even without overlap. A 400x300 window at
  // x = 1800 across two 1920-wide monitors overlaps them by 120x300 = 36000 and 280x300 = 84000,
  // so the second wins. Equal areas keep the earlier monitor.
  qint64 bestArea = -1;
  for (const QRect& m : monitors) {
    const QRect overlap = window.intersected(m);
    const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
    if (area > bestArea) {
      best = m;
      bestArea = area;
    }
  }
  if (bestArea > 0 || monitors.isEmpty()) return best;
  // Off every monitor: the one closest to the window.
  qint64 bestDistance = -1;
  for (const QRect& m : monitors) {
    // The gap on each axis, 0 where the ranges overlap. A window starting at x = 2000 beside a
    // monitor ending at 1919 gives dx = 81. Squared distances are enough for comparing.
    const qint64 dx = std::max({0, m.left() - window.right(), window.left() - m.right()});
    const qint64 dy = std::max({0, m.top() - window.bottom(), window.top() - m.bottom()});
    const qint64 distance = dx * dx + dy * dy;
    if (bestDistance < 0 || distance < bestDistance) {
      best = m;
      bestDistance = distance;
    }
  }
  return best;
}

// On a 1920x1080 monitor at (0, 0), a window at y = 27 with height 1053 reaches the bottom edge
// but fails the top test. A window larger than the monitor passes.
bool coversMonitor(const QRect& window, const QRect& monitor) {
  // Right and bottom as exclusive edges, so a window exactly the monitor's size covers it.
  const qint64 wr = qint64(window.x()) + window.width(), wb = qint64(window.y()) + window.height();
  const qint64 mr = qint64(monitor.x()) + monitor.width(), mb = qint64(monitor.y()) + monitor.height();
  return window.x() <= monitor.x() && window.y() <= monitor.y() && wr >= mr && wb >= mb;
}

ForegroundInfo foregroundInfo(xcb_connection_t* c, int screenNumber, pid_t ownPid) {
  if (!c || xcb_connection_has_error(c)) return {};
  xcb_screen_t* screen = screenOf(c, screenNumber);
  if (!screen) return {};
  const xcb_window_t root = screen->root;

  const auto active = property32(c, root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
  if (!active || active->empty() || active->front() == XCB_WINDOW_NONE) return {};
  const xcb_window_t window = active->front();

  // A window without this property cannot be recognised as our own and goes on to the next checks.
  if (const auto pid = property32(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
      pid && !pid->empty() && pid_t(pid->front()) == ownPid)
    return {};
  // Desktops and docks can span a whole monitor without being a fullscreen program. A window that
  // states no type is treated as an ordinary one.
  if (const auto types = property32(c, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 16)) {
    const xcb_atom_t desktop = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP"), dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    for (const uint32_t type : *types) {
      if (type == desktop || type == dock) return {};
    }
  }

  const auto geometry = rootGeometry(c, window, root);
  if (!geometry) return {};
  const QRect monitor = nearestMonitor(*geometry, monitorsOf(c, root));
  if (monitor.isNull()) return {};
  return {.fullscreen = coversMonitor(*geometry, monitor)};
}

}  // namespace mp
