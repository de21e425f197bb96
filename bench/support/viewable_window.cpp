/*
 * Questions an X server over one XCB connection. The constructor fetches the root window and two
 * atoms; find() walks the window tree down from that root comparing names, and drawn() reads
 * pixels of a window id. Each request waits for its reply, and a null reply counts as a plain no,
 * so a window that disappears midway is passed over.
 */
#include "support/viewable_window.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace mp::bench {

namespace {

// XCB allocates replies with malloc and leaves the caller to free them.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> owned(Reply* reply) {
  return Owned<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  // The 0 has the server create a missing atom, so none comes back only when the request fails.
  const auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, qstrlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

ViewableWindowFinder::ViewableWindowFinder(const QString& display) {
  _connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  // A failed connect still gives a non-null object carrying the error; the root and atoms then
  // stay 0, and connected() keeps find() and drawn() from using them.
  if (xcb_connection_has_error(_connection)) return;
  _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
  _netWmName = atom(_connection, "_NET_WM_NAME");
  _utf8 = atom(_connection, "UTF8_STRING");
}

ViewableWindowFinder::~ViewableWindowFinder() {
  xcb_disconnect(_connection);
}

bool ViewableWindowFinder::connected() const {
  return _connection && !xcb_connection_has_error(_connection);
}

xcb_window_t ViewableWindowFinder::find(const QByteArray& title) {
  return connected() ? search(_root, title, 0) : xcb_window_t(0);
}

bool ViewableWindowFinder::drawn(xcb_window_t window) {
  if (!connected()) return false;
  const auto geometry = owned(xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, window), nullptr));
  if (!geometry || geometry->width == 0 || geometry->height == 0) return false;
  // A few rows across the window: any drawn frame puts colour on one of them.
  for (int i = 1; i < 8; ++i) {
    // Seven rows at eighths of the height: 460 gives 57, 115 and so on to 402.
    const auto y = int16_t(geometry->height * i / 8);
    const auto image = owned(xcb_get_image_reply(
        _connection,
        xcb_get_image(_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, y, geometry->width, 1, ~0u),
        nullptr));
    // The server refuses the image of a window that is not viewable, which reads as not drawn.
    if (!image) return false;
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    for (int b = 0; b < length; ++b)
      if (data[b] != 0) return true;
  }
  return false;
}

QByteArray ViewableWindowFinder::name(xcb_window_t window) {
  // The EWMH name first (UTF-8, as Qt sets it), then the ICCCM one.
  const std::pair<xcb_atom_t, xcb_atom_t> names[] = {{_netWmName, _utf8}, {XCB_ATOM_WM_NAME, XCB_ATOM_ANY}};
  for (const auto& [property, type] : names) {
    // The length is in four-byte units, so at most 1024 bytes of a title are read.
    const auto cookie = xcb_get_property(_connection, 0, window, property, type, 0, 256);
    const auto reply = owned(xcb_get_property_reply(_connection, cookie, nullptr));
    if (reply && reply->value_len > 0)
      return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                        xcb_get_property_value_length(reply.get()));
  }
  return {};
}

// Depth first, a window before its children. Depth 0 looks at the root's children and depth 3 is
// the last, so four levels are searched.
xcb_window_t ViewableWindowFinder::search(xcb_window_t window, const QByteArray& title, int depth) {
  const auto tree = owned(xcb_query_tree_reply(_connection, xcb_query_tree(_connection, window), nullptr));
  if (!tree) return 0;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  for (int i = 0; i < count; ++i) {
    const auto cookie = xcb_get_window_attributes(_connection, children[i]);
    const auto attributes = owned(xcb_get_window_attributes_reply(_connection, cookie, nullptr));
    // A window is viewable only when it and every window above it are mapped.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    if (name(children[i]) == title) return children[i];
    // Window managers put a client inside a frame or two.
    if (depth < 3)
      if (const xcb_window_t found = search(children[i], title, depth + 1)) return found;
  }
  return 0;
}

}  // namespace mp::bench
