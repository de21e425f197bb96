#pragma once

#include "platform/hotkeys/hotkey_service.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>

struct xcb_connection_t;

namespace mp {

// Hotkeys as key grabs on the X root window, each also with Caps Lock and Num
// Lock on, since X matches the modifiers exactly. A key press reaches the
// program through the native event filter.
class XcbHotkeys final : public HotkeyService, public QAbstractNativeEventFilter {
 public:
  // Uses the application's X connection; without one every add throws.
  XcbHotkeys();
  ~XcbHotkeys() override;
  XcbHotkeys(const XcbHotkeys&) = delete;
  XcbHotkeys& operator=(const XcbHotkeys&) = delete;

  int add(QChar letter, Handler onPress) override;
  void remove(int id) override;
  void removeAll() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Grab {
    std::uint8_t keycode = 0;
    Handler onPress;
  };
  void ungrab(std::uint8_t keycode);
  std::uint8_t keycodeOf(std::uint32_t keysym);
  std::uint16_t numLockMask();

  xcb_connection_t* _connection = nullptr;
  std::uint32_t _root = 0;
  std::map<int, Grab> _grabs;
  int _nextId = 1;
  bool _filtering = false;
};

}  // namespace mp
