#include "platform/power/screen_off.h"

#include <QGuiApplication>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace mp {

namespace {

const char* const kNoScreenOff = "This screen can't be turned off from here.";

// Whether the server answers DPMS and says its screens can be powered down.
bool dpmsCapable(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_dpms_id);
  if (!extension || !extension->present) return false;
  std::unique_ptr<xcb_dpms_capable_reply_t, decltype(&std::free)> capable(
      xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr), &std::free);
  return capable && capable->capable;
}

}  // namespace

void turnScreenOffByDpms() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  turnScreenOffByDpms(x11 ? x11->connection() : nullptr);
}

void turnScreenOffByDpms(xcb_connection_t* connection) {
  if (!connection || xcb_connection_has_error(connection) || !dpmsCapable(connection))
    throw std::runtime_error(kNoScreenOff);
  // DPMS must be on for a forced level to take; it stays on, as desktops leave it.
  xcb_generic_error_t* error = xcb_request_check(connection, xcb_dpms_enable_checked(connection));
  if (!error) error = xcb_request_check(connection, xcb_dpms_force_level_checked(connection, XCB_DPMS_DPMS_MODE_OFF));
  if (error) {
    std::free(error);
    throw std::runtime_error(kNoScreenOff);
  }
}

}  // namespace mp
