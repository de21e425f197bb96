/*
 * Grabs Ctrl+Alt+letter chords on the X root window and runs a handler when the server reports a
 * press. Adding a hotkey turns the letter into a keycode, asks for one grab per state of the lock
 * keys and files the handler under a fresh id; the event filter later finds it in the same map by
 * keycode. The filter goes in with the first successful add and stays until destruction, even
 * while no grab is left. Adding and releasing must build the same four modifier sets, or some
 * grabs would stay behind.
 */
#include "platform/hotkeys/xcb_hotkeys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace mp {

namespace {

constexpr std::uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr std::uint32_t kNumLockSym = 0xff7f;
constexpr std::uint8_t kBadAccess = 10;

// XCB hands out replies and errors as malloc'ed blocks that the caller must free, so delete would
// be wrong here.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* appConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

std::string keyName(QChar letter) { return "Ctrl+Alt+" + QString(letter).toStdString(); }

}  // namespace

// Takes the root of the first screen. Without a connection or a screen _root stays 0, which add
// reports as a missing display.
XcbHotkeys::XcbHotkeys() : _connection(appConnection()) {
  if (!_connection) return;
  const xcb_setup_t* setup = xcb_get_setup(_connection);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (screens.rem > 0) _root = screens.data->root;
}

// The application object may already be gone at this point, hence the second test before the
// filter is taken out.
XcbHotkeys::~XcbHotkeys() {
  removeAll();
  if (_filtering && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Scans the server's keycode table, perCode keysyms to a row, and turns the index back into a row:
// with first 8 and 7 per code, index 212 gives 8 + 212 / 7 = 38. Returning 0 for "not found" is
// unambiguous, as X keycodes start at 8.
std::uint8_t XcbHotkeys::keycodeOf(std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(_connection);
  const std::uint8_t first = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  XcbReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
      _connection, xcb_get_keyboard_mapping(_connection, first, static_cast<std::uint8_t>(count)), nullptr));
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int perCode = reply->keysyms_per_keycode;
  const int total = xcb_get_keyboard_mapping_keysyms_length(reply.get());
  for (int i = 0; i < total; ++i)
    if (syms[i] == keysym) return static_cast<std::uint8_t>(first + i / perCode);
  return 0;
}

// The modifier table has eight rows, from Shift to Mod5, and the row number is the bit: Num Lock
// in row 4 gives 1 << 4 = 16, which is Mod2. Mod2 is also the fallback when the key or the table
// can't be had.
std::uint16_t XcbHotkeys::numLockMask() {
  const std::uint8_t numLock = keycodeOf(kNumLockSym);
  XcbReply<xcb_get_modifier_mapping_reply_t> reply(
      xcb_get_modifier_mapping_reply(_connection, xcb_get_modifier_mapping(_connection), nullptr));
  if (!reply || !numLock) return XCB_MOD_MASK_2;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
  const int perMod = reply->keycodes_per_modifier;
  for (int mod = 0; mod < 8; ++mod)
    for (int k = 0; k < perMod; ++k)
      if (codes[mod * perMod + k] == numLock) return static_cast<std::uint16_t>(1u << mod);
  return XCB_MOD_MASK_2;
}

int XcbHotkeys::add(QChar letter, Handler onPress) {
  const QChar lower = letter.toLower();
  if (!_connection || !_root) throw std::runtime_error(keyName(letter) + ": no X display");
  if (lower < u'a' || lower > u'z') throw std::runtime_error(keyName(letter) + ": not a letter");
  // The keysym of a Latin letter equals its character code, so 'k' is looked up as 0x6b.
  const std::uint8_t keycode = keycodeOf(lower.unicode());
  if (!keycode) throw std::runtime_error(keyName(letter) + ": no such key on this keyboard");
  const std::uint16_t num = numLockMask();
  const std::uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, num, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | num)};
  xcb_void_cookie_t cookies[4];
  for (int i = 0; i < 4; ++i)
    cookies[i] = xcb_grab_key_checked(_connection, 1, _root, kCtrlAlt | variants[i], keycode, XCB_GRAB_MODE_ASYNC,
                                      XCB_GRAB_MODE_ASYNC);
  std::uint8_t failure = 0;
  // Each cookie is checked even after a failure, since XCB keeps the error of a checked request
  // until it is collected. The first error is the one reported.
  for (xcb_void_cookie_t cookie : cookies) {
    XcbReply<xcb_generic_error_t> error(xcb_request_check(_connection, cookie));
    if (error && !failure) failure = error->error_code;
  }
  if (failure) {
    // Part of the variants may have been granted: give them back.
    for (std::uint16_t v : variants) xcb_ungrab_key(_connection, keycode, _root, kCtrlAlt | v);
    xcb_flush(_connection);
    throw std::runtime_error(keyName(letter) + (failure == kBadAccess ? " is already taken by another program"
                                                                       : " could not be grabbed (X error " +
                                                                             std::to_string(failure) + ")"));
  }
  // Reached once all four grabs are granted, so a failed add leaves neither a filter nor an entry.
  if (!_filtering && QCoreApplication::instance()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    _filtering = true;
  }
  const int id = _nextId++;
  _grabs[id] = Grab{keycode, std::move(onPress)};
  return id;
}

void XcbHotkeys::ungrab(std::uint8_t keycode) {
  const std::uint16_t num = numLockMask();
  for (std::uint16_t v : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), num,
                          static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | num)})
    xcb_ungrab_key(_connection, keycode, _root, kCtrlAlt | v);
  // Nothing here waits for a reply, so without the flush the releases could sit in the output
  // buffer.
  xcb_flush(_connection);
}

void XcbHotkeys::remove(int id) {
  const auto it = _grabs.find(id);
  if (it == _grabs.end()) return;
  if (_connection) ungrab(it->second.keycode);
  _grabs.erase(it);
}

void XcbHotkeys::removeAll() {
  while (!_grabs.empty()) remove(_grabs.begin()->first);
}

bool XcbHotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || _grabs.empty()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events made by SendEvent; masking it leaves the event type.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  // Lock bits may be set as well: Control 4, Alt 8 and Num Lock 16 make 28, and 28 & 12 is still
  // 12.
  if ((press->state & kCtrlAlt) != kCtrlAlt || press->root != _root) return false;
  // Shift or the Windows key make another chord.
  if (press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4)) return false;
  for (auto& [id, grab] : _grabs) {
    if (grab.keycode != press->detail) continue;
    // The handler may re-register every hotkey: call a copy.
    const Handler handler = grab.onPress;
    if (handler) handler();
    // Leaves the loop at once, because the handler may have changed the map under the iterator.
    // True keeps Qt from handling the press further.
    return true;
  }
  return false;
}

}  // namespace mp
