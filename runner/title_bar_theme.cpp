/*
 * Sets or deletes one text property on a window over Qt's own X connection and waits for the
 * server's verdict. Both atoms are looked up on each call, and either kind of failure goes through
 * the same print-once helper.
 */
#include "runner/title_bar_theme.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mp::runner {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  // The 0 lets the server create the atom if it does not exist yet. A failed request gives a null
  // reply, which becomes XCB_ATOM_NONE.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

void reportOnce(const char* what) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "title bar theme: %s\n", what);
}

}  // namespace

void applyTitleBarTheme(QWidget& window, bool dark) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = xcb_window_t(window.winId());
  const xcb_atom_t variant = internAtom(connection, "_GTK_THEME_VARIANT");
  const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
  if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return reportOnce("no X atoms");
  static constexpr char kDark[] = "dark";
  // Format 8 counts bytes, so the value is the four letters without their terminator.
  const xcb_void_cookie_t cookie =
      dark ? xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, id, variant, utf8, 8,
                                         uint32_t(std::strlen(kDark)), kDark)
           : xcb_delete_property_checked(connection, id, variant);
  // Waits for the server's answer; the returned error is ours to free.
  if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
    std::free(error);
    reportOnce("the window manager hint was refused");
  }
}

}  // namespace mp::runner
